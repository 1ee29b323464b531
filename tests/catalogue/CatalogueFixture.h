/*
 * Gives each test a fresh temporary folder and a service that answers from it, so files a test
 * writes are what its requests meet. SetUp starts the service on a port, and the URL helpers build
 * on its base address, so they work only after SetUp. A test may put a service with other settings
 * in its place; the helpers then follow the new one.
 */
#pragma once
// A catalogue folder in a temporary directory, served by the local catalogue service
// on 127.0.0.1, for the transfer and service tests.
#include "CatalogueService.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class CatalogueFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        service = std::make_unique<CatalogueService>(folder.path());
        ASSERT_NE(service->listen(0), 0);
    }

    // A product with a package of `size` bytes of noise and a small description.
    QByteArray addProduct(const QString& id, int size, quint32 seed = 7)
    {
        QByteArray bytes(size, '\0');
        // Equal seeds give equal noise: two products of one size added with the default seed hold
        // the same bytes.
        QRandomGenerator random(seed);
        for (char& b : bytes)
            b = char(random.bounded(256));
        const QString dir = folder.filePath(QStringLiteral("products/") + id);
        QDir().mkpath(dir);
        write(dir + QLatin1Char('/') + id + QStringLiteral(".zip"), bytes);
        write(dir + QLatin1Char('/') + id + QStringLiteral(".json"),
              QStringLiteral("{\"id\":\"%1\",\"name\":\"样品\",\"categoryname\":\"家具\",\"price\":\"10.00\"}")
                  .arg(id)
                  .toUtf8());
        return bytes;
    }

    // Returns void because ASSERT needs it; a failure leaves only this function, and the caller
    // goes on.
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    static QByteArray read(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return file.readAll();
    }

    QString url(const QString& pathAndQuery) const { return service->baseUrl() + pathAndQuery; }
    QString packageUrl(const QString& id) const { return url(QStringLiteral("/download/downloadmodelfile.aspx?id=") + id); }
    QString descriptionUrl(const QString& id) const { return url(QStringLiteral("/ProductDetail.aspx?id=") + id); }

    QList<CatalogueService::Request> getRequests() const
    {
        QList<CatalogueService::Request> gets;
        for (const auto& r : service->requests()) {
            if (r.method == "GET")
                gets.append(r);
        }
        return gets;
    }

    // Declared before the service, so the service is destroyed first and the folder removed after
    // it.
    QTemporaryDir folder;
    std::unique_ptr<CatalogueService> service;
};
