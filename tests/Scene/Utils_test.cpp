/*
 * Checks the shared Utils object from three sides: its single creation under racing threads,
 * load3DS on missing, rejected and good files, and the fixed table of row labels. The load tests
 * run in a fixture that installs model readers and a warning presenter for their length, so a
 * failure can be seen in the return value, the Load3dsFail signal and the collected box texts.
 * They also check the caller's path, which load3DS rewrites in place with forward slashes.
 */
#include "Scene/Utils.h"

#include "Scene/HomeObject.h"
#include "models/ModelReaders.h"
#include "platform/WarningBox.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <thread>

namespace {

TEST(Utils, InstanceIsMadeOnceWhicheverThreadAsksFirst)
{
    // Plain threads: their joins are visible to ThreadSanitizer.
    std::vector<Utils*> seen(8, nullptr);
    // The vector seen has its full size before the first thread starts, so each thread writes its
    // own element and nothing is reallocated under it.
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = Utils::instance(); });
    for (std::thread& t : threads)
        t.join();
    Utils* one = Utils::instance();
    for (Utils* u : seen)
        EXPECT_EQ(u, one);
    EXPECT_EQ(g_utils, one);
    // It belongs to the GUI thread, so queued deliveries land there.
    EXPECT_EQ(one->thread(), QCoreApplication::instance()->thread());
}

class UtilsLoad3DSTest : public ::testing::Test
{
protected:
    ModelReaders m_readers;
    // Members are destroyed in reverse order, so each scope ends before the object whose address
    // it holds, and boxes outlives the presenter that appends to it.
    ModelSource::Scope m_readersInstalled{&m_readers};

    QStringList boxes;
    WarningPresenterFunction m_presenter{[this](const QString&, const QString& text) { boxes << text; }};
    WarningPresenter::Scope m_presenterInstalled{&m_presenter};
};

// Kept outside the test because a Qt message handler is a plain function pointer, so its lambda
// can capture nothing.
QStringList s_debugLines;

TEST_F(UtilsLoad3DSTest, AMissingFileIsReportedWithItsForwardSlashPath)
{
    QSignalSpy spy(Utils::instance(), &Utils::Load3dsFail);
    CHomeObject obj;
    QString path = QStringLiteral("a\\b.3ds");
    s_debugLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { s_debugLines << text; });
    const bool loaded = Utils::instance()->load3DS(&obj, path);
    // Put back before the first check: an ASSERT that fails returns at once and would leave the
    // handler installed.
    qInstallMessageHandler(previous);
    EXPECT_FALSE(loaded);
    ASSERT_EQ(s_debugLines.size(), 1);
    EXPECT_EQ(s_debugLines[0], QStringLiteral("model: \"a/b.3ds\" couldn't found"));
    EXPECT_EQ(path, QStringLiteral("a/b.3ds"));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("无法找到3DS文件a/b.3ds"));
    EXPECT_TRUE(obj.vertices.empty());
    EXPECT_FALSE(obj.modelReader);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(UtilsLoad3DSTest, AFileTheReaderRejectsIsReportedAfterItsBox)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("sub/bad.3ds"));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("sub"))));
    {
        std::ofstream out(QFile::encodeName(path).toStdString(), std::ios::binary);
        out << "this is no model";
    }
    QSignalSpy spy(Utils::instance(), &Utils::Load3dsFail);
    CHomeObject obj;
    // toNativeSeparators yields backslashes only on Windows; the replace yields them on the other
    // platforms too.
    QString asGiven = QDir::toNativeSeparators(path).replace(QLatin1Char('/'), QLatin1Char('\\'));
    EXPECT_FALSE(Utils::instance()->load3DS(&obj, asGiven));
    EXPECT_EQ(asGiven, path);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("无法解析3DS") + path);
    EXPECT_EQ(boxes.size(), 1);
}

TEST_F(UtilsLoad3DSTest, AGoodFileLoadsWithoutSignal)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The smallest model: a primary chunk holding an empty version chunk list.
    const char bytes[] = {0x4D, 0x4D, 16, 0, 0, 0, 0x02, 0, 10, 0, 0, 0, 3, 0, 0, 0};
    const QString path = dir.filePath(QStringLiteral("ok.3ds"));
    {
        std::ofstream out(QFile::encodeName(path).toStdString(), std::ios::binary);
        out.write(bytes, sizeof bytes);
    }
    QSignalSpy spy(Utils::instance(), &Utils::Load3dsFail);
    CHomeObject obj;
    QString p = path;
    EXPECT_TRUE(Utils::instance()->load3DS(&obj, p));
    EXPECT_EQ(spy.count(), 0);
    EXPECT_TRUE(obj.modelReader);
}

TEST(Utils, ModelInfoLabelsHaveTwentyNumberedRows)
{
    const QMap<QString, QString> labels = Utils::modelInfoLabels();
    EXPECT_EQ(labels.size(), 20);
    EXPECT_EQ(labels.value(QStringLiteral("bulks")), QStringLiteral("09大小"));
    EXPECT_EQ(labels.value(QStringLiteral("name")), QStringLiteral("01名称"));
    EXPECT_EQ(labels.value(QStringLiteral("position")), QStringLiteral("20位置"));
    // Every label starts with its own row number, 01 to 20.
    std::set<int> rows;
    // A set drops repeats, so 20 entries from 1 to 20 leave no number out; a label without a
    // leading number would give 0 and fail the check on the first row.
    for (const QString& label : labels)
        rows.insert(label.left(2).toInt());
    EXPECT_EQ(rows.size(), 20u);
    EXPECT_EQ(*rows.begin(), 1);
    EXPECT_EQ(*rows.rbegin(), 20);
}

} // namespace
