#pragma once
#include "records/MaterialInfo.h"

#include <QList>
#include <QString>
#include <QVariant>

// How the quotation prices its rows: the catalogue's market prices, or the member prices and
// units that the partner shop wrote into the bills. The flag text "1" (exactly) selects member
// pricing; every other text market pricing.
enum class QuotationPricing { Market, Member };

// One bill of the quotation ("报价清单") priced and laid out as rows of cells: the texts, the
// row totals and the grand total that the quotation window shows and the spreadsheet export
// writes. Records without a name take no row. Plain value class, no widgets.
//
// Units: areas in square centimetres, a product's length and width in millimetres (for
// wallpaper one roll), prices as decimal texts (empty or not a number: 0).
class QuotationReport
{
public:
    enum class Bill { Materials, Furniture };
    enum Field { Name, Category, Picture, Brand, Spec, Material, Style, Color, Unit, MemberPrice, MarketPrice,
                 Count, Area, Total };

    // The window's tables: fixed rows and columns, the member-price column by index.
    static constexpr int kTableRows = 100;
    static constexpr int kTableColumns = 15;
    static constexpr int kMemberPriceColumn = 9;

    QuotationReport(Bill bill, const QList<MaterialInfo>& items, QuotationPricing pricing);

    static QuotationPricing pricingOf(const QString& flag);
    // "报价清单".
    static QString title();
    // "材料清单", "家具清单".
    static QString billTitle(Bill bill);
    static QString header(Field field);
    // "价格统计".
    static QString totalsLabel();
    // The window's columns from 0 (the picture included, the member price always there).
    static QList<Field> tableColumns(Bill bill);
    // The spreadsheet's columns from 1: no picture, the member price only with member pricing.
    static QList<Field> sheetColumns(Bill bill, QuotationPricing pricing);

    Bill bill() const { return m_bill; }
    QuotationPricing pricing() const { return m_pricing; }
    int rowCount() const { return int(m_rows.size()); }
    const MaterialInfo& item(int row) const { return m_rows.at(row).item; }
    // The cell text of a row (the picture cell is empty: the window draws the file's picture).
    QString text(int row, Field field) const;
    // The value the spreadsheet takes: the furniture count as a number, everything else text.
    QVariant sheetValue(int row, Field field) const;
    double rowTotal(int row) const { return m_rows.at(row).total; }
    // The sum of the unrounded row totals.
    double grandTotal() const { return m_grandTotal; }

    // The unit price of a record under a pricing.
    static double unitPrice(const MaterialInfo& item, QuotationPricing pricing);
    // A price text as a number: the ordinary decimal parse; empty, not a number or not
    // finite gives 0.
    static double priceValue(const QString& text);
    // Fixed point, two decimals.
    static QString money(double value);
    // Rolls of wallpaper for a record: the covered area in square millimetres over one roll's
    // area, truncated, plus one. A roll without a size (length or width 0 or less) gives 0.
    static qint64 wallpaperRolls(const MaterialInfo& item);
    // The count cell of a material row: rolls for wallpaper, else the count, with the
    // category's unit suffix (" (条)", " (块)", " (卷)").
    static QString materialCountText(const MaterialInfo& item);

private:
    struct Row
    {
        MaterialInfo item;
        double total = 0.0;
    };
    double computeTotal(const MaterialInfo& item) const;

    Bill m_bill;
    QuotationPricing m_pricing;
    QList<Row> m_rows;
    double m_grandTotal = 0.0;
};
