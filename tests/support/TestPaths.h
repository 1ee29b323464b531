#pragma once
#include <QDir>
#include <QString>

// Folders the tests read from, fixed at configure time.
namespace testpaths {
inline QString sourceDir() { return QStringLiteral(TESSALY_SOURCE_DIR); }
inline QString testData(const QString& name) { return QStringLiteral(TESSALY_TEST_DATA_DIR "/") + name; }
// Files made by other programs; absent outside the project's workplace.
inline QString sharedTestData(const QString& name) { return QStringLiteral(TESSALY_SHARED_TESTDATA_DIR "/") + name; }
inline QString workDir() { return QStringLiteral(TESSALY_WORK_DIR); }
inline QString buildDir() { return QStringLiteral(TESSALY_BUILD_DIR); }
// Where a test keeps a picture for people to look at: <build>/test-images/<name>.
inline QString testImage(const char* name)
{
    const QString folder = buildDir() + QStringLiteral("/test-images");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + QLatin1String(name);
}
}
