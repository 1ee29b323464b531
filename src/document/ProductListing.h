#pragma once

#include "records/MaterialInfo.h"

#include <QList>
#include <QMap>
#include <QString>

class CObject;

// What every road that brings a catalogue product into the design does with its description:
// the product list (g_modelInfoList) learns the product once, and the piece books its record.
namespace ProductListing {

// Adds the product of a model described by `description` (flattened) to g_modelInfoList
// unless its product number (from the model's file name) is there: every key of the
// description, the model path, and the record's own fields even where the description
// lacks them (empty).
void listDescribed(const QString& modelPath, const QMap<QString, QString>& description);

// One piece of a product, as a bill books it: count 1, area 1.
QList<MaterialInfo> onePiece(MaterialInfo product);

} // namespace ProductListing
