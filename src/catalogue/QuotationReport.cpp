/*
 * Prices a bill once, on construction, and afterwards answers cell queries from the stored rows.
 * The constructor drops unnamed records, computes each row's total from the bill kind and pricing,
 * and sums them; text() and sheetValue() then format a row's field on demand. The column lists
 * tell callers which fields to ask for and in what order. Totals are kept unrounded and rounded
 * only when formatted by money().
 */
#include "catalogue/QuotationReport.h"

#include "records/ProductCategories.h"

#include <QCoreApplication>

#include <cmath>

namespace {

// Context under which the translations are looked up; a text without a translation there is shown
// as written.
const char* const kContext = "MaterialReportDialog";

QString tr(const char* text)
{
    return QCoreApplication::translate(kContext, text);
}

bool isWallpaper(const MaterialInfo& item)
{
    return item.categoryname == ProductCategories::wallpaper();
}

} // namespace

// Row numbers count kept records only, so row 1 need not be items[1]. computeTotal reads the bill
// and the pricing, which must therefore be set before the loop.
QuotationReport::QuotationReport(Bill bill, const QList<MaterialInfo>& items, QuotationPricing pricing)
    : m_bill(bill), m_pricing(pricing)
{
    for (const MaterialInfo& item : items) {
        if (item.name.isEmpty())
            continue;
        Row row{item, computeTotal(item)};
        m_grandTotal += row.total;
        m_rows.append(row);
    }
}

QuotationPricing QuotationReport::pricingOf(const QString& flag)
{
    return flag == QLatin1String("1") ? QuotationPricing::Member : QuotationPricing::Market;
}

QString QuotationReport::title()
{
    return tr("报价清单");
}

QString QuotationReport::billTitle(Bill bill)
{
    return bill == Bill::Materials ? tr("材料清单") : tr("家具清单");
}

QString QuotationReport::header(Field field)
{
    switch (field) {
    case Name: return tr("名称");
    case Category: return tr("分类");
    case Picture: return tr("图片");
    case Brand: return tr("品牌");
    case Spec: return tr("规格");
    case Material: return tr("材质");
    case Style: return tr("风格");
    case Color: return tr("颜色");
    case Unit: return tr("计价单位");
    case MemberPrice: return tr("会员价");
    case MarketPrice: return tr("市场价");
    case Count: return tr("数量");
    case Area: return tr("面积/m*m");
    case Total: return tr("总价");
    }
    return QString();
}

QString QuotationReport::totalsLabel()
{
    return tr("价格统计");
}

// The order is relied on elsewhere: MemberPrice sits at index 9, matching kMemberPriceColumn, and
// Total comes last, where the export puts the grand total. Materials have 14 columns, furniture
// 13.
QList<QuotationReport::Field> QuotationReport::tableColumns(Bill bill)
{
    QList<Field> columns{Name, Category, Picture, Brand, Spec, Material, Style, Color, Unit, MemberPrice,
                         MarketPrice, Count};
    if (bill == Bill::Materials)
        columns.append(Area);
    columns.append(Total);
    return columns;
}

QList<QuotationReport::Field> QuotationReport::sheetColumns(Bill bill, QuotationPricing pricing)
{
    QList<Field> columns = tableColumns(bill);
    columns.removeAll(Picture);
    if (pricing == QuotationPricing::Market)
        columns.removeAll(MemberPrice);
    return columns;
}

double QuotationReport::priceValue(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

QString QuotationReport::money(double value)
{
    return QString::number(value, 'f', 2);
}

double QuotationReport::unitPrice(const MaterialInfo& item, QuotationPricing pricing)
{
    return priceValue(pricing == QuotationPricing::Member ? item.memberPrice : item.price);
}

qint64 QuotationReport::wallpaperRolls(const MaterialInfo& item)
{
    const double roll = item.length * item.width;
    // Written as a negated comparison so that a NaN size is caught as well as zero.
    if (!(roll > 0.0) || !std::isfinite(roll))
        return 0;
    // The factor 100 turns square centimetres into square millimetres. An area of 250000 over a
    // roll of 10000 by 530 gives 25000000 / 5300000 = 4.7, truncated to 4, so 5 rolls; an exact
    // fit of one roll gives 2.
    const double rolls = std::trunc(item.area * 100.0 / roll);
    // Far beyond any house; keeps the conversion defined.
    constexpr double kLimit = 1e15;
    if (!std::isfinite(rolls) || rolls > kLimit)
        return qint64(kLimit) + 1;
    if (rolls < -kLimit)
        return -qint64(kLimit) + 1;
    return qint64(rolls) + 1;
}

QString QuotationReport::materialCountText(const MaterialInfo& item)
{
    // Wallpaper ignores the record's own count and shows the computed rolls, such as "5 (卷)".
    const QString count = isWallpaper(item) ? QString::number(wallpaperRolls(item)) : QString::number(item.count);
    if (item.categoryname == ProductCategories::floorBoards())
        return count + QStringLiteral(" (条)");
    if (item.categoryname == ProductCategories::tiles())
        return count + QStringLiteral(" (块)");
    if (isWallpaper(item))
        return count + QStringLiteral(" (卷)");
    return count;
}

double QuotationReport::computeTotal(const MaterialInfo& item) const
{
    const double price = unitPrice(item, m_pricing);
    if (m_bill == Bill::Furniture)
        return item.count * price;
    if (isWallpaper(item)) {
        // The price of the exact, fractional number of rolls the shown area fills.
        const double roll = item.length * item.width;
        if (!(roll > 0.0) || !std::isfinite(roll))
            return 0.0;
        // Rounds the area as the Area cell shows it, so the total follows from the visible figure.
        // An area of 123456 shows 12.35; with rolls of 10000 by 530 at 100 each, that is 2.33
        // rolls and a total of 233.02, although the count cell says 3.
        const double shownArea = priceValue(money(item.area / 10000.0));
        return price * shownArea * 1000000.0 / roll;
    }
    // The price is per square metre and the area is not rounded first: 123456 at 50 gives 617.28.
    return price * item.area / 10000.0;
}

// The row must lie between 0 and rowCount() - 1, as it is not checked here.
QString QuotationReport::text(int row, Field field) const
{
    const MaterialInfo& item = m_rows.at(row).item;
    switch (field) {
    case Name: return item.name;
    case Category: return item.categoryname;
    case Picture: return QString();
    case Brand: return item.brandname;
    case Spec: return item.spec;
    case Material: return item.material;
    case Style: return item.stylename;
    case Color: return item.color;
    case Unit:
        // Member pricing of materials always shows square metres, whatever unit the record
        // carries; furniture shows its productUnit.
        if (m_pricing == QuotationPricing::Market)
            return item.unit;
        return m_bill == Bill::Materials ? QStringLiteral("平方米") : item.productUnit;
    // Both price cells are filled under either pricing, and an unreadable price appears as 0.00.
    case MemberPrice: return money(priceValue(item.memberPrice));
    case MarketPrice: return money(priceValue(item.price));
    case Count: return m_bill == Bill::Materials ? materialCountText(item) : QString::number(item.count);
    case Area: return money(item.area / 10000.0);
    case Total: return money(m_rows.at(row).total);
    }
    return QString();
}

QVariant QuotationReport::sheetValue(int row, Field field) const
{
    if (m_bill == Bill::Furniture && field == Count)
        return QVariant(m_rows.at(row).item.count);
    return QVariant(text(row, field));
}
