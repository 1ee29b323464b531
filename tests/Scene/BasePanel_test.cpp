/*
 * Tests the parts of the ground panel that work without a GL context: its integer corners, the
 * size of an underlay picture and the reading of that picture. loadBackgroundTexture() takes the
 * path from the underlay installed through PlanUnderlay::Scope, so the scope must be open before
 * the call. With no context the picture is kept as pending and the texture id stays 0.
 */
#include "Scene/BasePanel.h"

#include "UnderlayFixtures.h"
#include "Scene/ObjectType.h"

#include <QTemporaryDir>
#include <QtGlobal>
#include <gtest/gtest.h>

namespace {

// Global because a Qt message handler is a plain function and carries no object of its own.
QStringList g_messages;

void collect(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        g_messages << text;
}

// Records the warnings given while it lives.
class WarningLog
{
public:
    // Starts from an empty list, so logs must not be nested: an inner one would wipe what the
    // outer had gathered. The destructor puts the previous handler back.
    WarningLog()
    {
        g_messages.clear();
        m_previous = qInstallMessageHandler(collect);
    }
    ~WarningLog() { qInstallMessageHandler(m_previous); }
    QStringList messages() const { return g_messages; }

private:
    QtMessageHandler m_previous = nullptr;
};

} // namespace

TEST(BasePanel, CornersAreTheHalvesTruncatedTowardZero)
{
    struct Case {
        int width, height;
        int x, z;
    };
    // Integer halves: 101 gives 50, 7 gives 3, and a panel of 1 x 1 shrinks to a point.
    const Case cases[] = {
        {100000, 100000, 50000, 50000},
        {101, 60, 50, 30},
        {240, 7, 120, 3},
        {1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        const CBasePanel panel(c.width, c.height);
        const CBasePanel::Corner* k = panel.corners();
        // The order runs around the rectangle, starting at (-x, -z) and going to +z first.
        const CBasePanel::Corner expected[4] = {{-c.x, -c.z}, {-c.x, c.z}, {c.x, c.z}, {c.x, -c.z}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(k[i].x, expected[i].x) << c.width << " corner " << i;
            EXPECT_EQ(k[i].z, expected[i].z) << c.height << " corner " << i;
        }
        EXPECT_EQ(panel.textureId(), 0u);
        EXPECT_FALSE(panel.hasPendingTexture());
        EXPECT_EQ(panel.color[0], 0.75f);
        EXPECT_EQ(panel.color[2], 0.75f);
    }
}

TEST(BasePanel, PictureUnderlaysKeepTheirAspectWithTheHeightCappedAt600)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        int width, height;
        double w, h;
    };
    // Only the height is capped: 800 to 600 is a factor of 0.75, so 1200 becomes 900, wider than
    // 600. Smaller pictures are not enlarged.
    const Case cases[] = {
        {1200, 800, 900, 600},
        {300, 200, 300, 200},
        {400, 600, 400, 600},
        {500, 1000, 300, 600},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QStringLiteral("plan%1x%2.png").arg(c.width).arg(c.height));
        ASSERT_TRUE(fixtures::twoColourPicture(c.width, c.height).save(path));
        // Starting at -1 shows that both values are really written; a missing file must write 0.
        double w = -1;
        double h = -1;
        CBasePanel::underlayPictureSize(path, &w, &h);
        EXPECT_DOUBLE_EQ(w, c.w) << c.width << "x" << c.height;
        EXPECT_DOUBLE_EQ(h, c.h) << c.width << "x" << c.height;
    }
    double w = -1;
    double h = -1;
    CBasePanel::underlayPictureSize(dir.filePath(QStringLiteral("missing.png")), &w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

TEST(BasePanel, WithoutAContextThePictureWaitsForTheNextDrawing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("plan.png"));
    ASSERT_TRUE(fixtures::twoColourPicture(40, 20).save(path));

    CBasePanel panel(100000, 100000);
    fixtures::TestUnderlay underlay;
    panel.loadBackgroundTexture();  // no underlay installed: no picture named
    EXPECT_FALSE(panel.hasPendingTexture());

    const PlanUnderlay::Scope installed(&underlay);
    underlay.path = QString();
    panel.loadBackgroundTexture();  // an empty path stops at once
    EXPECT_FALSE(panel.hasPendingTexture());

    underlay.path = path;
    {
        WarningLog log;
        panel.loadBackgroundTexture();
        // No warning means the picture itself was read, so the texture id of 0 below is down to
        // the absent context alone.
        EXPECT_TRUE(log.messages().isEmpty());
    }
    EXPECT_TRUE(panel.hasPendingTexture());
    EXPECT_EQ(panel.textureId(), 0u);
}

TEST(BasePanel, AnUnreadablePictureIsReplacedByOneDarkColourWithAWarning)
{
    CBasePanel panel(100, 100);
    fixtures::TestUnderlay underlay;  // the blank path of an editor without underlay
    const PlanUnderlay::Scope installed(&underlay);
    WarningLog log;
    panel.loadBackgroundTexture();
    // The whole list is compared, so a second warning would fail too. The substitute colour then
    // waits for a context just as a real picture does.
    EXPECT_EQ(log.messages(), QStringList{QStringLiteral("could not read image file using single-color instead")});
    EXPECT_TRUE(panel.hasPendingTexture());
}
