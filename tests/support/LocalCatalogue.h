#pragma once
// The local catalogue service on a free port of 127.0.0.1, serving the working folder's sample
// catalogue, with the program's catalogue address pointing at it while it runs. For the tests
// of the folders that link the service (tessaly_catalogue_service).
#include "CatalogueService.h"

#include <QByteArray>
#include <QString>

#include <memory>

class LocalCatalogue
{
public:
    LocalCatalogue() = default;
    LocalCatalogue(const LocalCatalogue&) = delete;
    LocalCatalogue& operator=(const LocalCatalogue&) = delete;
    ~LocalCatalogue() { stop(); }

    // The sample catalogue the service serves unless told otherwise.
    static QString sampleFolder() { return QStringLiteral(TESSALY_WORK_DIR "/catalogue"); }

    // False when the service found no port to listen on. `folder` holds a catalogue laid out as
    // the sample's.
    bool start(const QString& folder = sampleFolder())
    {
        stop();
        m_service = std::make_unique<CatalogueService>(folder);
        if (m_service->listen(0) == 0)
            return false;
        qputenv("TESSALY_CATALOGUE_URL", m_service->baseUrl().toUtf8());
        return true;
    }

    // Closes the service and takes its address away again.
    void stop()
    {
        if (!m_service)
            return;
        m_service.reset();
        qunsetenv("TESSALY_CATALOGUE_URL");
    }

    CatalogueService* operator->() const { return m_service.get(); }
    CatalogueService& operator*() const { return *m_service; }

private:
    std::unique_ptr<CatalogueService> m_service;
};
