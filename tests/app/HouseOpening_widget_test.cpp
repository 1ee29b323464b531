// Opening a house file without the window: how each opening ends, when the open design gives
// way, and that the file is read once (a file changed while the person answers the
// missing-model question does not change what opens).
#include "app/HouseOpening.h"

#include "Scene/DocumentLock.h"
#include "Scene/House.h"
#include "document/DocumentSession.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using Outcome = HouseOpeningResult::Outcome;

// A file that cannot be read gives an empty array; SetUp() checks for that, so missing test data
// stops a test before it opens anything.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncating matters when a shorter text replaces a longer one, as the end of the old file would
// otherwise remain. A failed ASSERT leaves only this function, not the test that called it.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A working folder with the test house's models, and the house document.
class Opening : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        savedDir = QDir::currentPath();
        // The working folder belongs to the whole process, so TearDown() has to put it back.
        QDir::setCurrent(root.path());
        // One cube serves as three products; only the names differ, as in
        // model/1100001/1100001.3DS, with the texture beside each.
        for (const char* id : {"1100001", "2200001", "3300001"}) {
            const QString folder = root.filePath(QStringLiteral("model/") + QLatin1String(id));
            QDir().mkpath(folder);
            QFile::copy(testpaths::testData(QStringLiteral("models/cube_with_diffuse_texture.3DS")),
                        folder + QLatin1Char('/') + QLatin1String(id) + QStringLiteral(".3DS"));
            QFile::copy(testpaths::testData(QStringLiteral("models/test.png")), folder + QStringLiteral("/test.png"));
        }
        session = std::make_unique<DocumentSession>();
        house = root.filePath(QStringLiteral("house.xml"));
        sound = readAll(testpaths::testData(QStringLiteral("houses/rectangle.xml")));
        ASSERT_FALSE(sound.isEmpty());
    }

    void TearDown() override
    {
        // The session ends while the working folder is still the test's own.
        session.reset();
        QDir::setCurrent(savedDir);
    }

    // Counts under the lock and hands out a plain number, so nothing of the house is used once the
    // lock is gone.
    static int walls()
    {
        DocumentLock lock;
        return int(g_house->walls.size());
    }
    static int furniture()
    {
        DocumentLock lock;
        return int(g_house->furniture.size());
    }

    // What one opening did. Signals and questions are counted rather than flagged, so one that
    // comes twice is noticed.
    struct Run
    {
        int finishedCount = 0;
        int gaveWay = 0;
        int asked = 0;
        HouseOpeningResult result;
    };

    // Opens `house` on the road, answering the pre-scan with `answer` (which may also touch
    // the file).
    Run open(HouseOpening::Road road, const std::function<bool()>& answer = [] { return true; })
    {
        Run run;
        HouseOpening opening(house, road, nullptr, nullptr);
        // The returned value decides whether the opening goes on; false ends it as Cancelled.
        opening.afterPrescan = [&](const HousePrescan& scan) {
            ++run.asked;
            EXPECT_TRUE(scan.parsed);
            return answer();
        };
        // Plays the part of the window, which has to empty the design when told to. Connected
        // without a context object, the handler runs directly where the signal is emitted, so it
        // may use the locals of this method.
        QObject::connect(&opening, &HouseOpening::designGivesWay, [&] {
            ++run.gaveWay;
            DocumentLock lock;
            g_house->clear();
        });
        QObject::connect(&opening, &HouseOpening::finished, [&](const HouseOpeningResult& result) {
            ++run.finishedCount;
            run.result = result;
        });
        opening.run();
        // The copy holds what had happened when run() returned; an opening that ended later would
        // show a finished count of 0.
        return run;
    }

    QTemporaryDir root;
    QString savedDir;
    std::unique_ptr<DocumentSession> session;
    QString house;
    QByteArray sound;
};

} // namespace

TEST_F(Opening, EachOpeningFromTheMenuEndsOnceAndTheDesignGivesWayOnlyToASoundFile)
{
    // Half the text is no longer well-formed XML, so this opening fails before anybody is asked.
    const QByteArray broken = sound.left(sound.size() / 2);
    // Still well-formed, so the pre-scan succeeds and the question is asked; the opening fails
    // afterwards, on the value. The replacement works on a copy, and the sound text stays as it is
    // for the other cases.
    const QByteArray refused = QByteArray(sound).replace("x=\"600\"", "x=\"six hundred\"");
    const struct
    {
        const char* what;
        QByteArray bytes;
        // What the person answers to the pre-scan, and what it does to the file meanwhile.
        std::function<bool(const QString&)> answer;
        bool asked;
        Outcome outcome;
        int walls;
        int furniture;
    } cases[] = {
        {"a sound file", sound, [](const QString&) { return true; }, true, Outcome::Opened, 4, 2},
        {"the person stops after the pre-scan", sound, [](const QString&) { return false; }, true, Outcome::Cancelled, 0, 0},
        {"a file cut in the middle", broken, [](const QString&) { return true; }, false, Outcome::Failed, 0, 0},
        {"a word where a coordinate belongs", refused, [](const QString&) { return true; }, true, Outcome::Failed, 0, 0},
        {"the file broken while the question is open", sound,
         [&broken](const QString& path) {
             // Runs in the middle of the opening, between the pre-scan and the loading.
             writeAll(path, broken);
             return true;
         },
         true, Outcome::Opened, 4, 2},
        {"the file removed while the question is open", sound,
         [](const QString& path) { return QFile::remove(path); }, true, Outcome::Opened, 4, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            DocumentLock lock;
            g_house->clear();
        }
        writeAll(house, c.bytes);
        const Run run = open(HouseOpening::Road::Menu, [&] { return c.answer(house); });
        EXPECT_EQ(run.finishedCount, 1);
        EXPECT_EQ(run.asked, c.asked ? 1 : 0);
        EXPECT_EQ(run.result.outcome, c.outcome);
        EXPECT_EQ(run.result.path, house);
        // A text for the failure comes with Failed and with no other outcome; a person who stops
        // gets none.
        EXPECT_EQ(run.result.failure.isEmpty(), c.outcome != Outcome::Failed) << run.result.failure.toStdString();
        // Only a file that passed its check takes the design's place.
        const bool replaced = c.outcome == Outcome::Opened;
        EXPECT_EQ(run.result.designReplaced, replaced);
        // The refused file counts here too: it got past the question, yet the design was not asked
        // to give way.
        EXPECT_EQ(run.gaveWay, replaced ? 1 : 0);
        // The house was emptied above, so 0 means that a failed or cancelled opening left nothing
        // half loaded behind.
        EXPECT_EQ(walls(), c.walls);
        EXPECT_EQ(furniture(), c.furniture);
        EXPECT_TRUE(run.result.skippedModels.isEmpty()) << run.result.skippedModels.join(',').toStdString();
    }
}

TEST_F(Opening, AFileNamedAtStartOpensInPlaceWithoutQuestionsAndABrokenOneLeavesTheDesign)
{
    writeAll(house, sound);
    Run run = open(HouseOpening::Road::Start);
    EXPECT_EQ(run.finishedCount, 1);
    // open() always supplies an answer, so 0 shows that this road did not ask for it.
    EXPECT_EQ(run.asked, 0);
    EXPECT_EQ(run.result.outcome, Outcome::Opened);
    EXPECT_TRUE(run.result.designReplaced);
    EXPECT_EQ(walls(), 4);
    EXPECT_EQ(furniture(), 2);

    // The design from the first opening is still there. The handler in open() clears the house
    // whenever the design is told to give way, so 4 walls and 2 pieces afterwards show that the
    // broken file never got that far.
    writeAll(house, sound.left(sound.size() / 2));
    run = open(HouseOpening::Road::Start);
    EXPECT_EQ(run.finishedCount, 1);
    EXPECT_EQ(run.result.outcome, Outcome::Failed);
    EXPECT_FALSE(run.result.failure.isEmpty());
    EXPECT_FALSE(run.result.designReplaced);
    EXPECT_EQ(walls(), 4);
    EXPECT_EQ(furniture(), 2);
}
