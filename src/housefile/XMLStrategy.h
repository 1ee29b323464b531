#pragma once

#include "records/MaterialInfo.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>

class CObject;
namespace tinyxml2 {
class XMLElement;
}

// A house-file strategy: reads one kind of element of a house file into the house document,
// and writes the document's objects of that kind. A strategy object serves one pass.
//
// Reading first reads and checks every element of its kind (HouseFileReader); a file it
// refuses changes nothing and read() returns false with errorString() saying why. Then the
// objects are built off the document and each is put into the house and the scene manager's
// list under the document lock (Scene/DocumentLock.h), so a reader may run on a loader thread
// while the GUI thread works on the document. A stop request (setStopFlag) is checked between
// objects; a stopped read leaves what it has put in and returns true (the loader threads then
// report cancellation). An object whose model does not load is left out and listed in
// skippedModels().
//
// Writing runs on the GUI thread and holds the document lock while it reads the house.
class XMLStrategy : public QObject
{
    Q_OBJECT

public:
    XMLStrategy() = default;
    ~XMLStrategy() override = default;

    virtual bool read(tinyxml2::XMLElement* root) = 0;
    // Returns root.
    virtual tinyxml2::XMLElement* write(tinyxml2::XMLElement* root) = 0;
    // Fills element from obj (nothing when obj is not of this strategy's kind); returns element.
    virtual tinyxml2::XMLElement* writeOne(CObject* obj, tinyxml2::XMLElement* element) = 0;

    QString errorString() const { return m_error; }
    // The model paths of the objects read() left out because their model did not load (an
    // empty text for an object that names none), in file order.
    QStringList skippedModels() const { return m_skipped; }
    // A flag that, once true, asks a running read to stop at the next object. Null: none.
    void setStopFlag(const std::atomic<bool>* flag) { m_stop = flag; }

    // The product of a model file as the readers register it: the record added to obj's bill
    // items and to the house's model bill, and the product's description added to
    // g_modelInfoList unless a record of the same product number is there. `description` is
    // the flattened description file (empty when there is none). With `withSizes`, length,
    // width and height come from the description (ProductSizes); without, they are 0.
    static MaterialInfo registerProduct(CObject* obj, const QString& modelPath,
                                        const QMap<QString, QString>& description, bool withSizes);
    // The flattened description file beside a model (empty when missing or unreadable).
    static QMap<QString, QString> readDescription(const QString& modelPath);

protected:
    bool stopRequested() const { return m_stop && m_stop->load(); }
    // Whether there is a house document to read into (asked under the document lock); when
    // there is none, errorString() says so.
    bool houseIsOpen();
    // A new child element appended to parent.
    static tinyxml2::XMLElement* addChild(tinyxml2::XMLElement* parent, const char* name);
    // A new child element holding text.
    static tinyxml2::XMLElement* addText(tinyxml2::XMLElement* parent, const char* name,
                                         const QByteArray& text);

    // An object whose model did not load is left out and listed.
    void noteSkipped(const QString& modelPath) { m_skipped << modelPath; }

    QString m_error;

private:
    QStringList m_skipped;
    const std::atomic<bool>* m_stop = nullptr;
};
