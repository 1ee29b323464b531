/*
 * Turns the JSON text beside a model into a flat map of texts, and that map into a product record
 * or a placement scale. readBeside yields the map, record copies its texts and takes the sizes
 * through ProductSizes::of, and placementScale works on sizes from either overload. Missing or
 * unreadable values end as empty text, 0 or the default scale, so a caller gets no separate sign
 * of failure.
 */
#include "records/ProductDescription.h"

#include "platform/NativePath.h"
#include "platform/TextDecoding.h"
#include "utils/json/JsonUtils.h"

#include <QObject>

#include <cmath>
#include <cstdio>

namespace {

// A product description is a few hundred bytes; anything beyond this is not one.
constexpr qint64 kMaxDescriptionBytes = 4 * 1024 * 1024;
// The scale of a model whose product gives no sizes.
constexpr int kDefaultScale = 100;

double finiteOrZero(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

// Toward zero, kept within int.
int truncatedSize(double v)
{
    // Casting a double outside int's range is undefined, so both ends are clamped first: 3e9 gives
    // 2147483647. NaN passes both tests and must be filtered out earlier, as finiteOrZero does.
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    return int(v);
}

// Reading stops at the first character that cannot continue the number: "12.7" gives 12, while
// "no. 12" and empty text give 0.
int leadingInteger(const QString& text)
{
    const QByteArray bytes = text.trimmed().toLatin1();
    int value = 0;
    if (std::sscanf(bytes.constData(), "%d", &value) != 1)
        return 0;
    return value;
}

} // namespace

ProductSizes ProductSizes::of(const QMap<QString, QString>& description)
{
    ProductSizes s;
    s.width = ProductDescription::number(description, "width");
    s.height = ProductDescription::number(description, "height");
    s.length = ProductDescription::number(description, "length");
    return s;
}

ProductSizes ProductSizes::of(const MaterialInfo& product)
{
    ProductSizes s;
    s.width = finiteOrZero(product.width);
    s.height = finiteOrZero(product.height);
    s.length = finiteOrZero(product.length);
    return s;
}

int ProductSizes::placementScale() const
{
    if (!complete())
        return kDefaultScale;
    int m = truncatedSize(height);
    // The untruncated width is compared: 1200.6 beats an m of 1200 but truncates to 1200 again, so
    // the result is the same.
    if (width > m)
        m = truncatedSize(width);
    if (length > m)
        m = truncatedSize(length);
    // Integer division drops the last digit: 1509 gives 150. A largest size of 9 gives 0, and
    // negative sizes give 0 or less, so both fall back to 100.
    const int scale = m / 10;
    return scale >= 1 ? scale : kDefaultScale;
}

namespace ProductDescription {

double number(const QMap<QString, QString>& description, const char* key)
{
    bool ok = false;
    // An absent key reads as empty text, which fails to convert. "inf" and "nan" do convert, hence
    // the finiteness check after ok.
    const double value = description.value(QString::fromLatin1(key)).trimmed().toDouble(&ok);
    return ok ? finiteOrZero(value) : 0.0;
}

QMap<QString, QString> readBeside(const QString& modelPath)
{
    QByteArray bytes;
    JsonUtils json;
    if (NativePath::readFile(jsonPathFromModelPath(modelPath), kMaxDescriptionBytes, &bytes, nullptr))
        json.parseText(decodeUtf8OrGb18030(bytes));
    return json.values();
}

MaterialInfo record(const QString& number, const QMap<QString, QString>& description, const QString& filePath)
{
    const auto text = [&description](const char* key) { return description.value(QString::fromLatin1(key)); };
    MaterialInfo product;
    product.id = number;
    product.customcode = text("customcode");
    product.name = text("name");
    product.categoryname = text("categoryname");
    product.brandname = text("brandname");
    product.stylename = text("stylename");
    product.color = text("color");
    product.price = text("price");
    product.unit = text("unit");
    product.spec = text("spec");
    product.filePath = filePath;
    product.material = QObject::tr("待定...");
    product.position = leadingInteger(text("position"));
    const ProductSizes sizes = ProductSizes::of(description);
    product.width = sizes.width;
    product.height = sizes.height;
    product.length = sizes.length;
    product.picphylen = ProductDescription::number(description, "picphylen");
    product.picphywid = ProductDescription::number(description, "picphywid");
    return product;
}

} // namespace ProductDescription
