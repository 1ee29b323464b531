#include "models/ExportPictures.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A laid floor or wall names its pictures as a comma-ended list, as the house file keeps
// them ("./model/3100001/3100001.jpg,"): the export copies the picture the list starts with
// under its own name, and reports nothing.
TEST(ExportPictures, ALaidSurfacesListOfPicturesExportsItsFirstPicture)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    QImage tile(8, 8, QImage::Format_RGB32);
    tile.fill(Qt::red);
    ASSERT_TRUE(tile.save(work.filePath(QStringLiteral("tile.jpg"))));
    const QString out = work.filePath(QStringLiteral("export/picture"));
    ASSERT_TRUE(QDir().mkpath(out));

    struct Case
    {
        const char* what;
        QString text;
    } cases[] = {
        {"one picture, comma-ended", work.filePath(QStringLiteral("tile.jpg,"))},
        {"a list of two", work.filePath(QStringLiteral("tile.jpg,")) + work.filePath(QStringLiteral("other.jpg,"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExportPictures pictures(out);
        const QByteArray texture = QFile::encodeName(c.text);
        EXPECT_EQ(pictures.fileName(texture.constData()), QByteArray("tile.jpg"));
        EXPECT_TRUE(pictures.copy(texture.constData()));
        EXPECT_TRUE(QFile::exists(QDir(out).filePath(QStringLiteral("tile.jpg"))));
        EXPECT_TRUE(pictures.problems().isEmpty()) << pictures.problems().join(QLatin1Char('\n')).toStdString();
        QFile::remove(QDir(out).filePath(QStringLiteral("tile.jpg")));
    }

    // A list whose first picture is missing is still reported.
    ExportPictures pictures(out);
    const QByteArray missing = QFile::encodeName(work.filePath(QStringLiteral("gone.jpg,")));
    EXPECT_FALSE(pictures.copy(missing.constData()));
    EXPECT_FALSE(pictures.problems().isEmpty());
}
