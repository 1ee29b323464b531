/*
 * Turns a model's description into one entry of the product list, under the number taken from its
 * file name, and makes the single-piece record that a bill books.
 */
#include "document/ProductListing.h"

#include "records/ModelInfoList.h"
#include "records/ObjectInfo.h"

namespace ProductListing {

void listDescribed(const QString& modelPath, const QMap<QString, QString>& description)
{
    const QString number = ModelInfoList::productNumberFromFileName(modelPath);
    ObjectInfo info;
    info.setValue("id", number.toStdString());
    for (auto it = description.cbegin(); it != description.cend(); ++it)
        info.setValue(it.key().toStdString(), it.value().toStdString());
    info.setValue("文件路径", modelPath.toStdString());
    // The results are dropped on purpose: asking for a field the description lacks leaves it in
    // the record as empty.
    for (const char* key : {"customcode", "name", "categoryname", "brandname", "stylename", "color", "price", "spec"})
        info.getValue(key);
    g_modelInfoList.appendIfNew(info, number.toStdString());
}

QList<MaterialInfo> onePiece(MaterialInfo product)
{
    product.count = 1;
    product.area = 1.0;
    return {product};
}

} // namespace ProductListing
