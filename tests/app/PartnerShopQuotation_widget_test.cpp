// A furnished design's quotation: exported at market prices and read back by an independent
// reader; the partner shop's login dialog and a member's login against the local shop over
// HTTPS, after which the quotation shows and exports member prices.
#include "app/AuthorityCheck.h"
#include "app/DebugLog.h"
#include "app/MaterialReportDialog.h"
#include "app/QLogInDialog.h"

#include "CatalogueService.h"
#include "Scene/House.h"
#include "catalogue/ShopSession.h"
#include "document/DocumentSession.h"
#include "housefile/XMLStrategy.h"
#include "platform/RecordingPrompter.h"
#include "platform/UrlOpener.h"
#include "platform/XlsxSpreadsheet.h"
#include "records/ModelInfoList.h"
#include "support/TestPaths.h"
#include "support/XlsxReader.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Sets an environment variable for the object's lifetime and puts the former state back
// afterwards. Scopes may nest: in the failed-login test an inner one points TESSALY_SHOP_URL at a
// dead port for one pass, and its destructor restores the address startShop set.
class ScopedEnv
{
public:
    // The initialiser list reads the old state before the body overwrites it, so qputenv must stay
    // in the body. Only the pointer to the name is kept, so it has to outlive the object; the
    // callers pass literals.
    ScopedEnv(const char* name, const QByteArray& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        // qgetenv gives an empty array both for an unset and for an empty variable. The flag tells
        // them apart, so that a variable that was absent is removed again instead of left behind
        // empty.
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

QString catalogueDir()
{
    return testpaths::workDir() + QStringLiteral("/catalogue");
}

// The id names both the folder and the file: "2000001" with "3DS" gives
// products/2000001/2000001.3DS under the catalogue.
QString productFile(const QString& id, const QString& extension)
{
    return catalogueDir() + QStringLiteral("/products/%1/%1.%2").arg(id, extension);
}

// A surface product of the sample catalogue laid over `area` square centimetres.
MaterialInfo surface(const QString& id, double area)
{
    const QString path = productFile(id, QStringLiteral("jpg"));
    // If no description is found, every lookup below yields an empty string and the sizes become
    // 0. furnish catches that case for the tiles by checking that their name is not empty.
    const QMap<QString, QString> d = XMLStrategy::readDescription(path);
    MaterialInfo m;
    m.id = id;
    m.customcode = d.value(QStringLiteral("customcode"));
    m.name = d.value(QStringLiteral("name"));
    m.categoryname = d.value(QStringLiteral("categoryname"));
    m.brandname = d.value(QStringLiteral("brandname"));
    m.stylename = d.value(QStringLiteral("stylename"));
    m.color = d.value(QStringLiteral("color"));
    m.price = d.value(QStringLiteral("price"));
    m.unit = d.value(QStringLiteral("unit"));
    m.spec = d.value(QStringLiteral("spec"));
    m.length = d.value(QStringLiteral("length")).toDouble();
    m.width = d.value(QStringLiteral("width")).toDouble();
    m.filePath = path;
    m.count = 1;
    m.area = area;
    return m;
}

// The sample room furnished: a sofa, two chairs, the door and the window by the readers'
// own road (bill and product list), tiles on the floor and wallpaper on the walls.
void furnish(CHouse& house)
{
    g_modelInfoList.clear();
    // The chair 2000003 stands here twice on purpose: the quotation has to merge both into one row
    // with quantity 2. Five registrations therefore give four furniture rows, which fixes the row
    // numbers the tests expect.
    for (const char* id : {"2000001", "2000003", "2000003", "2100001", "2200001"}) {
        const QString path = productFile(QString::fromLatin1(id), QStringLiteral("3DS"));
        const QMap<QString, QString> description = XMLStrategy::readDescription(path);
        // ASSERT only leaves furnish, but a fatal failure during SetUp also makes GoogleTest skip
        // the test body, so no test runs on a half-furnished room.
        ASSERT_FALSE(description.isEmpty()) << id;
        XMLStrategy::registerProduct(nullptr, path, description, true);
    }
    MaterialInfo tiles = surface(QStringLiteral("3100001"), 120000.0);   // 12 m²
    ASSERT_FALSE(tiles.name.isEmpty());
    // The tile count is set by hand and turns up as 34 in the quantity column. The wallpaper keeps
    // the count of 1 from surface(), yet is quoted as 31 rolls, so its quantity comes from the
    // area.
    tiles.count = 34;
    house.surfaceBill.add({tiles, surface(QStringLiteral("3200001"), 84270.0)});
    ObjectInfo tileInfo;
    tileInfo.setValue("id", "3100001");
    tileInfo.setValue("customcode", tiles.customcode.toStdString());
    g_modelInfoList.append(tileInfo);
}

// Clicks the export button with the spreadsheet backend, URL opener and prompter replaced, then
// reads the workbook back. The path is learnt from the one URL the dialog asks to open. Each scope
// is declared after the object it points to and so ends before it. ASSERT needs a void function,
// hence the EXPECTs and the empty list when nothing, or more than one thing, was opened; callers
// must check the size.
QList<xlsxreader::Sheet> exportAndRead(MaterialReportDialog& dialog, const QString& folder, QString* file)
{
    XlsxSpreadsheet backend(folder);
    SpreadsheetBackend::Scope useBackend(&backend);
    RecordingUrlOpener opener;
    UrlOpener::Scope useOpener(&opener);
    RecordingPrompter prompter;
    PrompterScope answer(&prompter);
    QTest::mouseClick(dialog.exportExcelButton(), Qt::LeftButton);
    EXPECT_TRUE(prompter.boxes.isEmpty());
    EXPECT_EQ(dialog.lastExport().result, QuotationExport::Result::Shown);
    if (opener.opened.size() != 1)
        return {};
    *file = opener.opened.first().toLocalFile();
    QString error;
    const QList<xlsxreader::Sheet> sheets = xlsxreader::read(*file, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return sheets;
}

// The window as it looks, kept in <build>/test-images/.
void keepPicture(MaterialReportDialog& dialog, int tab, const QString& name, bool scrolledToPrices = false)
{
    dialog.tabs()->setCurrentIndex(tab);
    dialog.resize(800, 600);
    if (scrolledToPrices) {
        QTableWidget* table = tab == 0 ? dialog.materialTableWidget() : dialog.furnitureTableWidget();
        // Scrolling needs a laid-out viewport, so the dialog is shown and its pending events are
        // handled first. Item (0, 12) is the first row's total, far enough right to bring the
        // price columns into view.
        dialog.show();
        QApplication::processEvents();
        table->scrollToItem(table->item(0, 12), QAbstractItemView::PositionAtTop);
    }
    const QString folder = testpaths::buildDir() + QStringLiteral("/test-images");
    QDir().mkpath(folder);
    EXPECT_TRUE(dialog.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
}

// A cell without an item reads as an empty string, so a missing cell fails the comparison instead
// of crashing the test.
QString text(QTableWidget* table, int row, int column)
{
    QTableWidgetItem* item = table->item(row, column);
    return item ? item->text() : QString();
}

// Gives each test a furnished house and a temporary folder, and on request a local shop. Members
// are destroyed in reverse order, so the two environment variables are restored before the service
// they point to goes away.
class PartnerShopQuotation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        furnish(session.house());
    }
    // The product list is global and would otherwise carry this room's records into the next test.
    void TearDown() override { g_modelInfoList.clear(); }

    // Starts the shop over TLS and points the program at it through the environment. The same
    // localhost.crt is the server's certificate and the CA file handed to the client. The base URL
    // is asked for only after listening has begun, and the tests create their AuthorityCheck after
    // this call.
    void startShop()
    {
        const QString crt = catalogueDir() + QStringLiteral("/tls/localhost.crt");
        service = std::make_unique<CatalogueService>(catalogueDir());
        ASSERT_NE(service->listenTls(crt, catalogueDir() + QStringLiteral("/tls/localhost.key")), 0);
        shopUrl = std::make_unique<ScopedEnv>("TESSALY_SHOP_URL", service->tlsBaseUrl().toUtf8());
        shopCa = std::make_unique<ScopedEnv>("TESSALY_SHOP_CA_FILE", crt.toUtf8());
    }

    // Types into the login dialog as soon as it is open and confirms with the button.
    void logInWith(AuthorityCheck& check, const QString& user, const QString& password)
    {
        // showLoginDialog blocks until the dialog ends, so the typing must be queued beforehand;
        // the zero timer fires once the dialog's event loop runs. The outcome arrives through
        // signals, which the caller has to wait for.
        QTimer::singleShot(0, &check, [&check, user, password] {
            QLogInDialog* dialog = check.loginDialog();
            ASSERT_NE(dialog, nullptr);
            QTest::keyClicks(dialog->userNameEdit(), user);
            QTest::keyClicks(dialog->passwordEdit(), password);
            QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        });
        check.showLoginDialog();
    }

    DocumentSession session;
    QTemporaryDir temp;
    std::unique_ptr<CatalogueService> service;
    std::unique_ptr<ScopedEnv> shopUrl;
    std::unique_ptr<ScopedEnv> shopCa;
};

} // namespace

TEST_F(PartnerShopQuotation, AFurnishedDesignExportsAWorkbookAnotherReaderReads)
{
    // "0" asks for market prices; the member test passes "1". Table rows and columns count from 0,
    // while the cells read back from the workbook count from 1 with the headings in row 1.
    MaterialReportDialog dialog(nullptr, QStringLiteral("0"));
    keepPicture(dialog, 0, QStringLiteral("quotation-market-materials"));
    QString file;
    const QList<xlsxreader::Sheet> sheets = exportAndRead(dialog, temp.filePath(QStringLiteral("Export")), &file);
    // Guards the indexing of both sheets below, also when exportAndRead returned an empty list.
    ASSERT_GE(sheets.size(), 2);
    EXPECT_TRUE(file.startsWith(temp.filePath(QStringLiteral("Export/报价清单 "))));

    const xlsxreader::Sheet& materials = sheets[0];
    EXPECT_EQ(materials.name, QStringLiteral("材料清单"));
    EXPECT_EQ(materials.lastColumn(), 12);
    EXPECT_EQ(materials.value(1, 1).toString(), QStringLiteral("名称"));
    EXPECT_EQ(materials.value(1, 12).toString(), QStringLiteral("总价"));
    EXPECT_EQ(materials.value(2, 1).toString(), QStringLiteral("米白大理石纹抛光砖"));
    // Quantity and unit share one cell, so this column is text in the materials sheet, unlike the
    // furniture sheet's numeric quantity.
    EXPECT_EQ(materials.value(2, 10).toString(), QStringLiteral("34 (块)"));
    // Prices, areas and totals are numbers a person can sum, shown with two decimals.
    EXPECT_DOUBLE_EQ(materials.value(2, 12).toDouble(), 2016.0);
    EXPECT_EQ(materials.format(2, 12), QStringLiteral("0.00"));
    // The wallpaper: 8.427 m² over rolls of 0.53 x 0.53 m, 30 rolls plus one, priced as 30.
    EXPECT_EQ(materials.value(3, 1).toString(), QStringLiteral("浅灰条纹墙纸"));
    EXPECT_EQ(materials.value(3, 10).toString(), QStringLiteral("31 (卷)"));
    // 84270 cm² is 8.427 m². The stored value itself is rounded to 8.43, not merely displayed that
    // way.
    EXPECT_DOUBLE_EQ(materials.value(3, 11).toDouble(), 8.43);
    EXPECT_EQ(materials.format(3, 11), QStringLiteral("0.00"));
    EXPECT_EQ(materials.value(4, 11).toString(), QStringLiteral("价格统计"));
    EXPECT_EQ(materials.lastRow(), 4);
    // The totals row's sum is the sum of the row totals above it.
    EXPECT_NEAR(materials.value(4, 12).toDouble(), materials.value(2, 12).toDouble() + materials.value(3, 12).toDouble(),
                0.005);
    for (const xlsxreader::Cell& c : materials.cells) {
        // Numbers are expected in columns 9, 11 and 12 of the two product rows, 2 and 3. Row 4
        // holds a single number, the grand total in column 12; headings, labels and the remaining
        // cells must be strings.
        const bool number = c.row > 1 && (c.column == 9 || c.column == 11 || c.column == 12) && c.row < 4;
        const bool total = c.row == 4 && c.column == 12;
        EXPECT_EQ(c.kind, number || total ? QStringLiteral("n") : QStringLiteral("s")) << c.row << "," << c.column;
        if (number || total) {
            EXPECT_EQ(c.format, QStringLiteral("0.00")) << c.row << "," << c.column;
        }
    }

    const xlsxreader::Sheet& furniture = sheets[1];
    EXPECT_EQ(furniture.name, QStringLiteral("家具清单"));
    EXPECT_EQ(furniture.lastColumn(), 11);
    EXPECT_EQ(furniture.value(2, 1).toString(), QStringLiteral("三人布艺沙发"));
    EXPECT_DOUBLE_EQ(furniture.value(2, 9).toDouble(), 3999.0);
    EXPECT_EQ(furniture.value(3, 1).toString(), QStringLiteral("橡木餐椅"));
    EXPECT_EQ(furniture.kind(3, 10), QStringLiteral("n"));
    EXPECT_EQ(furniture.value(3, 10).toInt(), 2);
    EXPECT_DOUBLE_EQ(furniture.value(3, 11).toDouble(), 1120.0);
    EXPECT_EQ(furniture.value(6, 10).toString(), QStringLiteral("价格统计"));
    // The sofa's 3999.00 and the chairs' 2 x 560.00 = 1120.00 make 5119.00, which leaves 2830.00
    // for the door and the window in rows 4 and 5.
    EXPECT_DOUBLE_EQ(furniture.value(6, 11).toDouble(), 7949.0);
    EXPECT_EQ(furniture.format(6, 11), QStringLiteral("0.00"));
    for (const xlsxreader::Cell& c : furniture.cells) {
        const bool number = c.row > 1 && c.row < 6 && c.column >= 9;
        const bool total = c.row == 6 && c.column == 11;
        EXPECT_EQ(c.kind, number || total ? QStringLiteral("n") : QStringLiteral("s")) << c.row << "," << c.column;
    }
}

TEST_F(PartnerShopQuotation, TheSampleMemberSeesAndExportsMemberPrices)
{
    startShop();
    // The program's own debug log, in a folder of the test's own.
    const QString logFile = temp.filePath(QStringLiteral("debug.log"));
    // A Qt message handler is a plain function pointer, so the lambda cannot capture anything. The
    // path goes through a static, which must be filled before the handler is installed.
    static QString s_logFile;
    s_logFile = logFile;
    // Qt's own network messages are switched on too, so the later search for the password also
    // covers what Qt logs about the request.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.network.*=true"));
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& m) {
        DebugLog::appendLine(s_logFile, DebugLog::formatLine(type, m));
    });

    AuthorityCheck check;
    QSignalSpy verified(&check, &AuthorityCheck::verifySucced);
    RecordingPrompter prompter;
    PrompterScope answer(&prompter);
    logInWith(check, QStringLiteral("tessaly"), QStringLiteral("tessaly2012"));
    // The answer may already have arrived while the dialog's loop was running. wait() sees only
    // new emissions, so the count is tested first.
    const bool got = verified.count() > 0 || verified.wait(20000);
    // The handler and the filter rules are put back before the ASSERT, which would leave the test
    // on failure with both still in place.
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    ASSERT_TRUE(got);
    EXPECT_TRUE(prompter.boxes.isEmpty());
    EXPECT_EQ(verified.first().first().toString(), QStringLiteral("1"));

    // What the main window does with the signal: the quotation with member prices.
    MaterialReportDialog dialog(nullptr, verified.first().first().toString());
    QTableWidget* furniture = dialog.furnitureTableWidget();
    EXPECT_FALSE(furniture->isColumnHidden(9));
    // The member prices checked here are 85 per cent of the market prices: 3999.00 gives 3399.15
    // and the chair's 560.00 gives 476.00. The chair's row total of 952.00 is then 2 x 476.00.
    EXPECT_EQ(text(furniture, 0, 9), QStringLiteral("3399.15"));
    EXPECT_EQ(text(furniture, 0, 8), QStringLiteral("件"));
    EXPECT_EQ(text(furniture, 1, 9), QStringLiteral("476.00"));
    EXPECT_EQ(text(furniture, 1, 12), QStringLiteral("952.00"));
    EXPECT_EQ(text(furniture, 3, 9), QStringLiteral("0.00"));   // the window has no member price
    EXPECT_EQ(text(dialog.materialTableWidget(), 0, 9), QStringLiteral("142.80"));
    EXPECT_EQ(text(dialog.materialTableWidget(), 0, 8), QStringLiteral("平方米"));
    keepPicture(dialog, 1, QStringLiteral("quotation-member-furniture"), true);

    QString file;
    const QList<xlsxreader::Sheet> sheets = exportAndRead(dialog, temp.filePath(QStringLiteral("Export")), &file);
    ASSERT_GE(sheets.size(), 2);
    // Each sheet is one column wider than in the market export, 13 against 12 and 12 against 11.
    // The member price takes column 9 of the furniture sheet, which moves quantity to 11 and total
    // to 12.
    EXPECT_EQ(sheets[0].lastColumn(), 13);
    EXPECT_EQ(sheets[1].lastColumn(), 12);
    EXPECT_EQ(sheets[1].value(1, 9).toString(), QStringLiteral("会员价"));
    EXPECT_DOUBLE_EQ(sheets[1].value(2, 9).toDouble(), 3399.15);
    EXPECT_EQ(sheets[1].format(2, 9), QStringLiteral("0.00"));
    EXPECT_DOUBLE_EQ(sheets[1].value(2, 12).toDouble(), 3399.15);
    EXPECT_EQ(sheets[1].kind(3, 11), QStringLiteral("n"));

    QFile log(logFile);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    // Finding this line proves that the log really recorded the login; without it the two absence
    // checks below would also pass on an empty file.
    EXPECT_TRUE(logged.contains(QStringLiteral("partner shop login: result = 1"))) << logged.toStdString();
    EXPECT_FALSE(logged.contains(QStringLiteral("tessaly2012"))) << logged.toStdString();
    EXPECT_FALSE(logged.contains(QStringLiteral("loginVo.password")));

    // The next dialog offers the last user name only.
    QTimer::singleShot(0, &check, [&check] {
        // Queued ahead of the blocking call again. Cancelling ends that call, and its return value
        // is the dialog's result.
        ASSERT_NE(check.loginDialog(), nullptr);
        EXPECT_EQ(check.loginDialog()->userNameEdit()->text(), QStringLiteral("tessaly"));
        EXPECT_EQ(check.loginDialog()->passwordEdit()->text(), QString());
        QTest::mouseClick(check.loginDialog()->cancelButton(), Qt::LeftButton);
    });
    EXPECT_EQ(check.showLoginDialog(), int(QDialog::Rejected));
}

TEST_F(PartnerShopQuotation, AFailedLoginGivesABoxThatSaysWhyAndNoQuotation)
{
    startShop();
    // A port nothing listens on, for a shop that gives no answer.
    quint16 closedPort = 0;
    {
        // Port 0 lets the system choose a free port. The probe is destroyed at the end of the
        // block, which leaves a port number that was valid a moment ago but has no listener.
        CatalogueService probe(catalogueDir());
        closedPort = probe.listen(0);
    }
    ASSERT_NE(closedPort, 0);
    struct Case
    {
        const char* what;
        QString shop;       // empty: the running shop
        QString password;
        QString says;
    };
    const Case cases[] = {
        {"a wrong password", QString(), QStringLiteral("guess"), QStringLiteral("用户名或密码有误")},
        // Not a refusal: retyping the password would not help.
        {"a shop that gives no answer", QStringLiteral("https://127.0.0.1:%1").arg(closedPort),
         QStringLiteral("tessaly2012"), QStringLiteral("无法连接合作商城，请检查网络后再试。")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the AuthorityCheck, so the address is in place when that is created and
        // is restored only after it is gone.
        std::unique_ptr<ScopedEnv> elsewhere;
        if (!c.shop.isEmpty())
            elsewhere = std::make_unique<ScopedEnv>("TESSALY_SHOP_URL", c.shop.toUtf8());
        AuthorityCheck check;
        QSignalSpy verified(&check, &AuthorityCheck::verifySucced);
        QSignalSpy failed(check.session(), &ShopSession::loginFailed);
        RecordingPrompter prompter;
        PrompterScope answer(&prompter);
        logInWith(check, QStringLiteral("tessaly"), c.password);
        ASSERT_TRUE(failed.count() > 0 || failed.wait(20000));
        ASSERT_EQ(prompter.boxes.size(), 1);
        EXPECT_EQ(prompter.boxes.first().title, QStringLiteral("验证失败"));
        EXPECT_EQ(prompter.boxes.first().text, c.says);
        ASSERT_EQ(prompter.boxes.first().buttons.size(), 1);
        EXPECT_EQ(prompter.boxes.first().buttons.first().text, QStringLiteral("确定"));
        EXPECT_EQ(verified.count(), 0);
        // A refused or unanswered login must leave the bill without member prices.
        EXPECT_EQ(session.house().modelBill.records.first().memberPrice, QString());
    }
}

TEST(QLogInDialog, ConfirmsWithTheButtonOrReturnAndIgnoresEscape)
{
    QLogInDialog dialog;
    QSignalSpy confirmed(&dialog, &QLogInDialog::logInChecked);
    EXPECT_EQ(dialog.size(), QSize(300, 200));
    EXPECT_EQ(dialog.passwordEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.userNameEdit()->contextMenuPolicy(), Qt::NoContextMenu);
    EXPECT_TRUE(dialog.confirmButton()->isDefault());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    // Empty texts are accepted.
    QTest::mouseClick(dialog.confirmButton(), Qt::LeftButton);
    // Confirming only emits the signal; the dialog stays open and can be confirmed again, which
    // the following steps rely on.
    EXPECT_EQ(confirmed.count(), 1);
    EXPECT_EQ(dialog.userName(), QString());
    EXPECT_TRUE(dialog.isVisible());

    QTest::keyClicks(dialog.userNameEdit(), QStringLiteral("mei"));
    QTest::keyClick(dialog.userNameEdit(), Qt::Key_Return);
    // Exactly one more emission: Return must not confirm twice, once through the field and once
    // through the default button.
    EXPECT_EQ(confirmed.count(), 2);
    EXPECT_EQ(dialog.userName(), QStringLiteral("mei"));
    QTest::keyClicks(dialog.passwordEdit(), QStringLiteral("pw"));
    QTest::keyClick(dialog.passwordEdit(), Qt::Key_Return);
    EXPECT_EQ(confirmed.count(), 3);
    EXPECT_EQ(dialog.password(), QStringLiteral("pw"));

    // The keypad's Enter and Escape do nothing; the dialog stays open.
    QTest::keyClick(dialog.passwordEdit(), Qt::Key_Enter, Qt::KeypadModifier);
    // A stock QDialog rejects on Escape and clicks its default button on Enter, so this holds only
    // while the dialog handles those keys itself.
    QTest::keyClick(dialog.passwordEdit(), Qt::Key_Escape);
    EXPECT_EQ(confirmed.count(), 3);
    EXPECT_TRUE(dialog.isVisible());

    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
}
