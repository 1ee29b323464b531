#include "housefile/XMLStrategy.h"

#include "Scene/DocumentLock.h"
#include "Scene/House.h"
#include "Scene/Object.h"
#include "records/ModelInfoList.h"
#include "records/ObjectInfo.h"
#include "platform/NativePath.h"
#include "platform/TextDecoding.h"
#include "utils/json/JsonUtils.h"

#include <tinyxml2.h>

namespace {

// A product description is a few hundred bytes; anything beyond this is not one.
constexpr qint64 kMaxDescriptionBytes = 4 * 1024 * 1024;

} // namespace

tinyxml2::XMLElement* XMLStrategy::addChild(tinyxml2::XMLElement* parent, const char* name)
{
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
    DocumentLock lock;
    if (g_house)
        return true;
    m_error = QStringLiteral("there is no house document");
    return false;
}

QMap<QString, QString> XMLStrategy::readDescription(const QString& modelPath)
{
    // By the file system's own bytes, as the model itself was read.
    QByteArray bytes;
    JsonUtils json;
    if (NativePath::readFile(jsonPathFromModelPath(modelPath), kMaxDescriptionBytes, &bytes, nullptr))
        json.parseText(decodeUtf8OrGb18030(bytes));
    return json.values();
}

MaterialInfo XMLStrategy::registerProduct(CObject* obj, const QString& modelPath,
                                          const QMap<QString, QString>& description,
                                          bool withSizes)
{
    const QString number = ModelInfoList::productNumberFromFileName(modelPath);

    ObjectInfo info;
    info.setValue("id", number.toStdString());
    for (auto it = description.cbegin(); it != description.cend(); ++it)
        info.setValue(it.key().toStdString(), it.value().toStdString());
    info.setValue("文件路径", modelPath.toStdString());

    // The record's own fields, present in the description or not (absent ones are empty).
    for (const char* key : {"customcode", "name", "categoryname", "brandname", "stylename", "color",
                            "price", "spec"})
        info.getValue(key);

    MaterialInfo product;
    product.id = number;
    product.customcode = description.value(QStringLiteral("customcode"));
    product.name = description.value(QStringLiteral("name"));
    product.categoryname = description.value(QStringLiteral("categoryname"));
    product.brandname = description.value(QStringLiteral("brandname"));
    product.stylename = description.value(QStringLiteral("stylename"));
    product.color = description.value(QStringLiteral("color"));
    product.price = description.value(QStringLiteral("price"));
    product.spec = description.value(QStringLiteral("spec"));
    product.filePath = modelPath;
    product.material = tr("待定...");
    product.count = 1;
    product.area = 1.0;
    if (withSizes) {
        product.length = description.value(QStringLiteral("len")).toDouble();
        product.width = description.value(QStringLiteral("width")).toDouble();
        product.height = description.value(QStringLiteral("height")).toDouble();
    }

    const QList<MaterialInfo> items{product};
    {
        DocumentLock lock;
        if (obj)
            obj->usageItems.append(items);
        if (g_house)
            g_house->modelBill.add(items);
    }
    g_modelInfoList.appendIfNew(info, number.toStdString());
    return product;
}
