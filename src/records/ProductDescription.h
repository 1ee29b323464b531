#pragma once

#include "records/MaterialInfo.h"

#include <QMap>
#include <QString>

// A catalogue product's sizes, millimetres, as its description gives them. A size the
// description lacks, or gives as anything but a finite number, is 0.
struct ProductSizes
{
    double width = 0.0;
    double height = 0.0;
    double length = 0.0;

    // The sizes of a flattened description: the keys "width", "height" and "length".
    static ProductSizes of(const QMap<QString, QString>& description);
    // The sizes a product record carries (the same finiteness rule).
    static ProductSizes of(const MaterialInfo& product);

    // All three sizes given (none of them 0).
    bool complete() const { return width != 0.0 && height != 0.0 && length != 0.0; }
    // The scale a freshly read catalogue model gets (its largest extent becomes the product's
    // largest size in centimetres; the models are stored one unit large): the largest of
    // height, width and length, each truncated toward zero, divided by 10 in integers (1200,
    // 800, 1500 give 150). 100 when a size is missing or the result is below 1.
    int placementScale() const;
};

// The product description file beside a downloaded model, and the product record the design
// books from it. One reader for every road a product takes into the design.
namespace ProductDescription {

// The flattened description beside a model (jsonPathFromModelPath), read by the file
// system's own bytes, UTF-8 or else GB18030; empty when it is missing, too large or not JSON.
QMap<QString, QString> readBeside(const QString& modelPath);

// The product record of a description: `number` is the product number, `filePath` the model
// or picture. Texts from the keys of the same names ("categoryname", "name", ...), sizes as
// ProductSizes reads them, "position" as its leading whole number, "picphylen" and
// "picphywid" with the same finiteness rule; material "待定...", no count and no area.
MaterialInfo record(const QString& number, const QMap<QString, QString>& description, const QString& filePath);

// A description value as a number: trimmed, a finite number or else 0.
double number(const QMap<QString, QString>& description, const char* key);

} // namespace ProductDescription
