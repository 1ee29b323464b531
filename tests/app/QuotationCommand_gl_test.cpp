// The quotation button of the running window: the report opens beside the window without a
// loop of its own, a second quotation replaces the first, and the window takes it along
// when it closes.
#include "app/MainWindow.h"

#include "Scene/House.h"
#include "app/MaterialReportDialog.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class QuotationCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        QDir(root.path()).mkdir(QStringLiteral("work"));
        savedDir = QDir::currentPath();
        QDir::setCurrent(root.filePath(QStringLiteral("work")));
        window = std::make_unique<MainWindow>();
        window->updateWindowTitle();
        window->showMaximized();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        window.reset();
        QDir::setCurrent(savedDir);
    }

    QPushButton* quotationButton() const
    {
        for (QPushButton* b : window->topBarWidget()->findChildren<QPushButton*>()) {
            if (b->property("pictureStem").toString() == QLatin1String("qingdan"))
                return b;
        }
        return nullptr;
    }

    QTemporaryDir root;
    QString savedDir;
    std::unique_ptr<MainWindow> window;
};

} // namespace

TEST_F(QuotationCommandTest, TheButtonOpensTheMarketQuotationAndASecondReplacesIt)
{
    MaterialInfo chair;
    chair.id = QStringLiteral("2000003");
    chair.name = QStringLiteral("橡木餐椅");
    chair.price = QStringLiteral("560.00");
    chair.count = 2;
    chair.area = 1.0;
    g_house->modelBill.add({chair});

    QPushButton* button = quotationButton();
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    QPointer<MaterialReportDialog> first = window->quotationWindow();
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(first->isModal());
    EXPECT_EQ(first->parentWidget(), nullptr);
    EXPECT_EQ(first->size(), QSize(800, 600));
    EXPECT_EQ(first->windowTitle(), QStringLiteral("报价清单"));
    EXPECT_TRUE(first->furnitureTableWidget()->isColumnHidden(9));
    EXPECT_EQ(first->furnitureTableWidget()->item(0, 12)->text(), QStringLiteral("1120.00"));

    // The main window stays usable while the quotation is open.
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(first.isNull()) << "the first quotation window was not deleted";
    QPointer<MaterialReportDialog> second = window->quotationWindow();
    ASSERT_FALSE(second.isNull());
    EXPECT_TRUE(second->isVisible());

    // A member quotation through the same road shows the member column.
    window->MaterialExportToTable(QStringLiteral("1"));
    EXPECT_TRUE(second.isNull());
    ASSERT_NE(window->quotationWindow(), nullptr);
    EXPECT_FALSE(window->quotationWindow()->furnitureTableWidget()->isColumnHidden(9));
}

TEST_F(QuotationCommandTest, ClosingTheWindowClosesTheQuotation)
{
    QTest::mouseClick(quotationButton(), Qt::LeftButton);
    QPointer<MaterialReportDialog> report = window->quotationWindow();
    ASSERT_FALSE(report.isNull());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(report.data()));
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(report.isNull());
    // Nothing parentless is left on screen to keep the application running.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible()) << w->metaObject()->className() << " " << w->windowTitle().toStdString();
}
