// Drawings written by other programs.
#include "DxfFixtures.h"

#include "dxf/DXFArc.h"
#include "dxf/DXFLine.h"

#include <QDirIterator>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

using namespace dxftest;

// Checks the DXF reader against drawings it can be measured by. Two ezdxf fixtures must give the
// same entity order, extents and geometry, value for value, while an installed parts library is
// only read and painted, with no look at the pixels. Both tests give each file a fresh document
// and reader, so nothing carries over from one to the next, and put the file's name in the trace
// of a failure.
TEST(DXFRealFiles, DrawingsWrittenByEzdxf)
{
    // Facts as ezdxf reports them (tests/data/dxf/README.md).
    const std::vector<std::string> types = {"LINE", "LINE", "LINE", "LINE",   "LINE",   "LINE", "ARC",
                                            "LINE", "ARC",  "ARC",  "CIRCLE", "CIRCLE", "ARC"};
    for (const char* name : {"ezdxf_plan_r12.dxf", "ezdxf_plan_r2013.dxf"}) {
        SCOPED_TRACE(name);
        DXFDocument doc;
        DXFReader reader(&doc);
        ASSERT_TRUE(readQuietly(reader, fixture(name))) << reader.errorString().toStdString();
        EXPECT_EQ(typeNames(doc), types);
        EXPECT_EQ(doc.getLines().size(), 7u);
        EXPECT_EQ(doc.getArcs().size(), 4u);
        const DXFExtents box = reader.computeExtents();
        EXPECT_NEAR(box.left, 0, 1e-6);
        EXPECT_NEAR(box.bottom, 0, 1e-6);
        // The arc checked below reaches this edge: centre x 6000 plus radius 700 is 6700, because
        // its sweep passes through 0 degrees.
        EXPECT_NEAR(box.right, 6700, 1e-6);
        EXPECT_NEAR(box.top, 4500, 1e-6);
        double s[3], e[3];
        doc.getLines()[1]->getPoints(s, e);
        EXPECT_EQ(std::vector<double>(s, s + 2), (std::vector<double>{6000, 0}));
        EXPECT_EQ(std::vector<double>(e, e + 2), (std::vector<double>{6000, 4500}));
        double c[3], r, a0, a1;
        doc.getArcs()[2]->getArc(c, &r, &a0, &a1);
        EXPECT_EQ(std::vector<double>(c, c + 2), (std::vector<double>{6000, 2200}));
        EXPECT_EQ(r, 700);
        // The end angle is smaller than the start because DXF arcs run counter-clockwise: 270 to
        // 90 passes 0 and covers the right half.
        EXPECT_EQ(a0, 270);
        EXPECT_EQ(a1, 90);
    }
}

TEST(DXFRealFiles, LibreCadPartsLibraryReadsAndPaints)
{
    // Debian's librecad-data: some thousand drawings of many writers' styles. Present on a
    // developer's machine when installed; not part of the project.
    const QString folder = QStringLiteral("/usr/share/librecad/library");
    if (!QFileInfo(folder).isDir())
        GTEST_SKIP() << "librecad-data is not installed (" << folder.toStdString() << ")";
    int files = 0;
    int entities = 0;
    QDirIterator it(folder, {QStringLiteral("*.dxf")}, QDir::Files, QDirIterator::Subdirectories);
    QImage image(200, 150, QImage::Format_RGB32);
    while (it.hasNext()) {
        const QString path = it.next();
        SCOPED_TRACE(path.toStdString());
        DXFDocument doc;
        DXFReader reader(&doc);
        EXPECT_TRUE(readQuietly(reader, fileText(path))) << reader.errorString().toStdString();
        ++files;
        entities += int(doc.getEntities().size());
        const DXFExtents box = reader.computeExtents();
        image.fill(Qt::white);
        QPainter painter(&image);
        for (const auto& e : doc.getEntities()) {
            // The fit must come before the paint; it maps this drawing's own extents onto the
            // shared image.
            e->setViewport(QRect(0, 0, 199, 149), box);
            e->paint(&painter);
        }
    }
    // A folder without drawings would pass the loop unchecked, so a least count is asked for.
    EXPECT_GT(files, 100);
    EXPECT_GT(entities, files);
}
