#pragma once
// The local catalogue service on 127.0.0.1 with a model folder of its own in a temporary
// directory, for the download workers' tests. The service addresses point at the service
// for the duration of a test.
#include "CatalogueFixture.h"
#include "ZipWriter.h"

#include "catalogue/ZipExtract.h"

#include <QDateTime>
#include <QDirIterator>
#include <QList>
#include <QPair>
#include <QRandomGenerator>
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

    // A package every road refuses, with the reason it gives the person.
    struct RefusedPackage
    {
        const char* what;
        QByteArray bytes;
        QString message;
    };

    // One of each refusal: beyond each package limit (entries, size, ratio), damaged, and with
    // no entry that may be unpacked. Made once: the entry count's takes a while.
    static const QList<RefusedPackage>& refusedPackages()
    {
        static const QList<RefusedPackage> packages = [] {
            Entries many;
            for (quint64 i = 0; i <= kMaxPackageEntries; ++i)
                many.append({QStringLiteral("p/%1.txt").arg(i), QByteArray("x")});
            const QString tooMany = QStringLiteral("文件包中的文件过多（最多 10000 个），已拒绝");
            const QString tooLarge = QStringLiteral("文件包解压后过大，已拒绝");
            const QString damaged = QStringLiteral("文件包已损坏，无法解压");
            const QString nothingUsable = QStringLiteral("文件包中没有可用的文件，已拒绝");
            return QList<RefusedPackage>{
                {"more entries than the limit", zip(many), tooMany},
                {"declares more bytes than the limit", declaringSize(zip({{QStringLiteral("m.3DS"), noise(2000)}}),
                                                                     QByteArray("m.3DS"), 0x30000000u),
                 tooLarge},
                {"unpacks to far more than its size", zip({{QStringLiteral("m.3DS"), QByteArray(20 * 1024 * 1024, '\0')}}),
                 tooLarge},
                {"not a zip", QByteArray(5000, 'z'), damaged},
                {"a damaged entry after a sound one",
                 damagedEntry(zip({{QStringLiteral("m.3DS"), noise(3000)}, {QStringLiteral("t.jpg"), noise(3000)}}),
                              QByteArray("t.jpg")),
                 damaged},
                {"its only entry leads outside", zip({{QStringLiteral("../../x"), QByteArray("escape")}}), nothingUsable},
                {"every entry leads outside or is a folder",
                 zip({{QStringLiteral("a/../../m.3DS"), noise(100)}, {QStringLiteral("/abs.jpg"), QByteArray("x")},
                      {QStringLiteral("empty/"), QByteArray()}}),
                 nothingUsable},
            };
        }();
        return packages;
    }

    // Bytes that do not compress.
    static QByteArray noise(int size)
    {
        QByteArray bytes(size, '\0');
        QRandomGenerator random(size);
        for (char& b : bytes)
            b = char(random.bounded(256));
        return bytes;
    }

    // The package with its directory declaring `size` unpacked bytes for the entry `name`.
    static QByteArray declaringSize(QByteArray package, const QByteArray& name, quint32 size)
    {
        // The central directory's record: its signature, and the name 46 bytes on.
        for (qsizetype at = package.indexOf("PK\x01\x02"); at >= 0; at = package.indexOf("PK\x01\x02", at + 4)) {
            if (package.mid(at + 46, name.size()) != name)
                continue;
            for (int i = 0; i < 4; ++i)
                package[at + 24 + i] = char((size >> (8 * i)) & 0xff);
            return package;
        }
        ADD_FAILURE() << "no directory record for " << name.constData();
        return package;
    }

    // The package with a byte in the middle of the entry `name`'s data changed.
    static QByteArray damagedEntry(QByteArray package, const QByteArray& name)
    {
        // The entry's local header: the name 30 bytes on, then its extra field.
        for (qsizetype at = package.indexOf("PK\x03\x04"); at >= 0; at = package.indexOf("PK\x03\x04", at + 4)) {
            if (package.mid(at + 30, name.size()) != name)
                continue;
            const int extra = quint8(package[at + 28]) | (quint8(package[at + 29]) << 8);
            const qsizetype data = at + 30 + name.size() + extra;
            package[data + 1000] = char(package[data + 1000] ^ 0x5a);
            return package;
        }
        ADD_FAILURE() << "no entry " << name.constData();
        return package;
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
