/*
 * Helpers shared by the house-file strategies: appending elements while writing, testing for an
 * open house, and registering a model's product in the bills. Registration builds its record first
 * and takes the document lock only to store it.
 */
#include "housefile/XMLStrategy.h"

#include "Scene/DocumentLock.h"
#include "Scene/House.h"
#include "Scene/Object.h"
#include "document/ProductListing.h"
#include "records/ModelInfoList.h"
#include "records/ProductDescription.h"

#include <tinyxml2.h>

tinyxml2::XMLElement* XMLStrategy::addChild(tinyxml2::XMLElement* parent, const char* name)
{
    // The document allocates and owns the element, so callers never delete it.
    tinyxml2::XMLElement* e = parent->GetDocument()->NewElement(name);
    parent->InsertEndChild(e);
    return e;
}

tinyxml2::XMLElement* XMLStrategy::addText(tinyxml2::XMLElement* parent, const char* name,
                                           const QByteArray& text)
{
    tinyxml2::XMLElement* e = addChild(parent, name);
    e->SetText(text.constData());
    return e;
}

bool XMLStrategy::houseIsOpen()
{
    // The lock ends with this call, so the answer can go stale; registerProduct tests g_house
    // again under its own lock.
    DocumentLock lock;
    if (g_house)
        return true;
    m_error = QStringLiteral("there is no house document");
    return false;
}

QMap<QString, QString> XMLStrategy::readDescription(const QString& modelPath)
{
    return ProductDescription::readBeside(modelPath);
}

MaterialInfo XMLStrategy::registerProduct(CObject* obj, const QString& modelPath,
                                          const QMap<QString, QString>& description,
                                          bool withSizes)
{
    const QString number = ModelInfoList::productNumberFromFileName(modelPath);
    MaterialInfo product = ProductDescription::record(number, description, modelPath);
    product.count = 1;
    product.area = 1.0;
    if (!withSizes) {
        product.length = 0.0;
        product.width = 0.0;
        product.height = 0.0;
    }

    const QList<MaterialInfo> items{product};
    {
        // One lock covers both bills, so other holders of the lock see both entries or neither.
        // The block releases it before the listing below.
        DocumentLock lock;
        if (obj)
            obj->usageItems.append(items);
        if (g_house)
            g_house->modelBill.add(items);
    }
    ProductListing::listDescribed(modelPath, description);
    return product;
}
