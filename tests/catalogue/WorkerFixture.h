#pragma once
// The local catalogue service on 127.0.0.1 with a model folder of its own in a temporary
// directory, for the download workers' tests. The service addresses point at the service
// for the duration of a test.
#include "CatalogueFixture.h"
#include "ZipWriter.h"

#include <QDateTime>
#include <QDirIterator>
#include <QList>
#include <QPair>
#include <QStringList>

class WorkerFixture : public CatalogueFixture
{
protected:
    using Entries = QList<QPair<QString, QByteArray>>;

    void SetUp() override
    {
        CatalogueFixture::SetUp();
        oldUrl = qgetenv("TESSALY_CATALOGUE_URL");
        oldTimeout = qgetenv("TESSALY_TRANSFER_TIMEOUT_MS");
        qputenv("TESSALY_CATALOGUE_URL", service->baseUrl().toUtf8());
        qputenv("TESSALY_TRANSFER_TIMEOUT_MS", "5000");
        ASSERT_TRUE(work.isValid());
        modelDir = work.filePath(QStringLiteral("model")) + QLatin1Char('/');
        ASSERT_TRUE(QDir().mkpath(modelDir));
    }

    void TearDown() override
    {
        restore("TESSALY_CATALOGUE_URL", oldUrl);
        restore("TESSALY_TRANSFER_TIMEOUT_MS", oldTimeout);
    }

    static void restore(const char* name, const QByteArray& value)
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

    static QByteArray zip(const Entries& entries)
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.zip"));
        ZipWriter writer;
        EXPECT_TRUE(writer.open(path));
        const QDateTime time(QDate(2012, 5, 15), QTime(10, 30, 0));
        for (const auto& entry : entries)
            EXPECT_TRUE(writer.addFile(entry.first, entry.second, time));
        EXPECT_TRUE(writer.close());
        return read(path);
    }

    // Serves a product: its description text and its package bytes (either may be absent).
    void serveProduct(const QString& id, const QByteArray& description, const QByteArray& package)
    {
        const QString dir = folder.filePath(QStringLiteral("products/") + id);
        QDir().mkpath(dir);
        if (!description.isNull())
            write(dir + QLatin1Char('/') + id + QStringLiteral(".json"), description);
        if (!package.isNull())
            write(dir + QLatin1Char('/') + id + QStringLiteral(".zip"), package);
    }

    void serveTemplate(const QString& id, const QByteArray& package)
    {
        const QString dir = folder.filePath(QStringLiteral("templates/") + id);
        QDir().mkpath(dir);
        write(dir + QLatin1Char('/') + id + QStringLiteral(".zip"), package);
    }

    // Every file below `dir`, relative and sorted.
    static QStringList filesBelow(const QString& dir)
    {
        QStringList files;
        QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(QDir(dir).relativeFilePath(it.next()));
        files.sort();
        return files;
    }

    QTemporaryDir work;
    QString modelDir;
    QByteArray oldUrl;
    QByteArray oldTimeout;
};
