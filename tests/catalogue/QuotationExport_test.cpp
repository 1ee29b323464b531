/*
 * Runs the quotation export against a recording backend in place of a real spreadsheet program and
 * checks what reaches the sheets. A test builds its bills from the sample tile and chair, wraps
 * the recorder in a SpreadsheetApplication and calls QuotationExport::run. It then compares the
 * recorded cell writes, in order, with a list put together by the append helpers, or looks into
 * the workbook that was shown. Because order counts, the expected list has to follow the export:
 * the material sheet first, then the furniture sheet, each with its header, its records and its
 * totals.
 */
#include "catalogue/QuotationExport.h"
#include "platform/RecordingSpreadsheet.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

struct Write
{
    int sheet;
    int row;
    int column;
    QVariant value;
    // The type is compared as well as the value, because QVariant treats an int and a double of
    // the same value as equal. A count written with another numeric type would otherwise pass.
    bool operator==(const Write& o) const
    {
        return sheet == o.sheet && row == o.row && column == o.column && value == o.value
            && value.typeId() == o.value.typeId();
    }
};

// GoogleTest uses this to print a failed comparison. The type name is included so that a number 3
// and a text "3" can be told apart in the output.
std::ostream& operator<<(std::ostream& out, const Write& w)
{
    return out << "(" << w.sheet << "," << w.row << "," << w.column << ": " << w.value.typeName() << " "
               << w.value.toString().toStdString() << ")";
}

// Reduces the recorded steps to the cell values in the order they were written; captions and other
// steps are checked separately.
QList<Write> writes(const RecordingSpreadsheet& backend)
{
    QList<Write> list;
    for (const SpreadsheetStep& s : backend.valueSteps())
        list.append({s.sheet, s.row, s.column, s.value});
    return list;
}

QVariant t(const char* text)
{
    return QVariant(QString::fromUtf8(text));
}

// One floor tile and one chair, as in a furnished room.
MaterialInfo tile()
{
    MaterialInfo m;
    m.name = QStringLiteral("抛光砖");
    m.categoryname = QStringLiteral("墙地砖");
    m.brandname = QStringLiteral("泰斯利");
    m.spec = QStringLiteral("600*600");
    m.material = QStringLiteral("瓷");
    m.stylename = QStringLiteral("现代");
    m.color = QStringLiteral("米白");
    m.price = QStringLiteral("168");
    m.memberPrice = QStringLiteral("142.8");
    m.unit = QStringLiteral("平方米");
    m.count = 34;
    // In square centimetres: 120000 / 10000 gives the 12.00 square metres on the sheet. The totals
    // follow from that area and not from the count of 34: 12 * 168 = 2016.00 at market price and
    // 12 * 142.8 = 1713.60 at member price.
    m.area = 120000.0;
    return m;
}

MaterialInfo chair()
{
    MaterialInfo m;
    m.name = QStringLiteral("餐椅");
    m.categoryname = QStringLiteral("家具-餐椅");
    m.brandname = QStringLiteral("泰斯利");
    m.spec = QStringLiteral("450*500*900");
    m.material = QStringLiteral("待定...");
    m.stylename = QStringLiteral("北欧");
    m.color = QStringLiteral("原木色");
    m.price = QStringLiteral("199.5");
    m.memberPrice = QStringLiteral("170");
    m.unit = QStringLiteral("把");
    // Differs from the unit above on purpose: the market sheet shows 把 and the member sheet 张, so
    // a mix-up of the two fields is noticed.
    m.productUnit = QStringLiteral("张");
    m.count = 3;
    return m;
}

const QList<const char*> kMarketMaterialHeaders{"名称", "分类", "品牌", "规格", "材质", "风格", "颜色",
                                                "计价单位", "市场价", "数量", "面积/m*m", "总价"};
// Furniture has no area column, so its total stands in column 11 and not in 12.
const QList<const char*> kMarketFurnitureHeaders{"名称", "分类", "品牌", "规格", "材质", "风格",
                                                 "颜色", "计价单位", "市场价", "数量", "总价"};

// Columns on the sheet count from 1, hence c + 1 for the value at index c.
void appendRow(QList<Write>& list, int sheet, int row, const QList<QVariant>& values)
{
    for (int c = 0; c < values.size(); ++c)
        list.append({sheet, row, c + 1, values.at(c)});
}

void appendHeaders(QList<Write>& list, int sheet, const QList<const char*>& headers)
{
    QList<QVariant> values;
    for (const char* h : headers)
        values.append(t(h));
    appendRow(list, sheet, 1, values);
}

} // namespace

TEST(QuotationExport, MarketPricingWritesTwelveAndElevenColumns)
{
    RecordingSpreadsheet backend;
    SpreadsheetApplication app(nullptr, &backend);
    const QuotationExport::Outcome outcome =
        QuotationExport::run(app, QuotationPricing::Market, {tile()}, {chair()});
    EXPECT_EQ(outcome.result, QuotationExport::Result::Shown);

    QList<Write> expected;
    appendHeaders(expected, 1, kMarketMaterialHeaders);
    appendRow(expected, 1, 2,
              {t("抛光砖"), t("墙地砖"), t("泰斯利"), t("600*600"), t("瓷"), t("现代"), t("米白"), t("平方米"),
               t("168.00"), t("34 (块)"), t("12.00"), t("2016.00")});
    // The totals row comes right after the last record and fills just the last two columns, the
    // label and the sum.
    expected.append({1, 3, 11, t("价格统计")});
    expected.append({1, 3, 12, t("2016.00")});
    appendHeaders(expected, 2, kMarketFurnitureHeaders);
    // The count of a piece of furniture is written as a number, while that of the tile above is
    // text because of its suffix. The total is 3 * 199.50 = 598.50.
    appendRow(expected, 2, 2,
              {t("餐椅"), t("家具-餐椅"), t("泰斯利"), t("450*500*900"), t("待定..."), t("北欧"), t("原木色"),
               t("把"), t("199.50"), QVariant(3), t("598.50")});
    expected.append({2, 3, 10, t("价格统计")});
    expected.append({2, 3, 11, t("598.50")});
    EXPECT_EQ(writes(backend), expected);

    // The steps around the cells: visible, caption, the collection, a new workbook, each sheet
    // from the active workbook with its caption; then the workbook is shown.
    QStringList captions;
    for (const SpreadsheetStep& s : backend.steps) {
        if (s.kind == SpreadsheetStep::SetSheetCaption)
            captions.append(QStringLiteral("%1:%2").arg(s.sheet).arg(s.value.toString()));
    }
    EXPECT_EQ(captions, (QStringList{QStringLiteral("1:材料清单"), QStringLiteral("2:家具清单")}));
    EXPECT_EQ(backend.steps.first().kind, SpreadsheetStep::SetVisible);
    EXPECT_EQ(backend.steps.at(1).value.toString(), QStringLiteral("报价清单"));
    EXPECT_EQ(backend.steps.last().kind, SpreadsheetStep::Present);
    // Must hold before first() is called below, which needs a list that is not empty.
    ASSERT_EQ(backend.shownWorkbooks.size(), 1);
    EXPECT_EQ(backend.shownWorkbooks.first().sheets.at(0).caption, QStringLiteral("材料清单"));
}

TEST(QuotationExport, MemberPricingWritesThirteenAndTwelveColumns)
{
    RecordingSpreadsheet backend;
    SpreadsheetApplication app(nullptr, &backend);
    QuotationExport::run(app, QuotationPricing::Member, {tile()}, {chair()});

    QList<const char*> materialHeaders = kMarketMaterialHeaders;
    // Index 8 lies between the unit and the market price, so the market price and all columns
    // after it move one to the right.
    materialHeaders.insert(8, "会员价");
    QList<const char*> furnitureHeaders = kMarketFurnitureHeaders;
    furnitureHeaders.insert(8, "会员价");
    QList<Write> expected;
    appendHeaders(expected, 1, materialHeaders);
    appendRow(expected, 1, 2,
              {t("抛光砖"), t("墙地砖"), t("泰斯利"), t("600*600"), t("瓷"), t("现代"), t("米白"), t("平方米"),
               t("142.80"), t("168.00"), t("34 (块)"), t("12.00"), t("1713.60")});
    expected.append({1, 3, 12, t("价格统计")});
    expected.append({1, 3, 13, t("1713.60")});
    appendHeaders(expected, 2, furnitureHeaders);
    // The total now uses the member price, 3 * 170 = 510.00, although the market price is still
    // listed beside it.
    appendRow(expected, 2, 2,
              {t("餐椅"), t("家具-餐椅"), t("泰斯利"), t("450*500*900"), t("待定..."), t("北欧"), t("原木色"),
               t("张"), t("170.00"), t("199.50"), QVariant(3), t("510.00")});
    expected.append({2, 3, 11, t("价格统计")});
    expected.append({2, 3, 12, t("510.00")});
    EXPECT_EQ(writes(backend), expected);
}

TEST(QuotationExport, EmptyBillsGiveHeaderRowsOnly)
{
    RecordingSpreadsheet backend;
    SpreadsheetApplication app(nullptr, &backend);
    // One bill is empty and the other holds a single record without a name. Both must come out the
    // same: a header row, with no record and no totals row.
    QuotationExport::run(app, QuotationPricing::Market, {}, {MaterialInfo()});
    QList<Write> expected;
    appendHeaders(expected, 1, kMarketMaterialHeaders);
    appendHeaders(expected, 2, kMarketFurnitureHeaders);
    EXPECT_EQ(writes(backend), expected);
}

TEST(QuotationExport, UnnamedRecordsLeaveNoGapAndLongBillsAreWrittenWhole)
{
    QList<MaterialInfo> furniture;
    for (int i = 0; i < 150; ++i) {
        MaterialInfo m = chair();
        // Leaves out the name for i = 1, 4, 7 up to 148, which is 50 of the 150 records.
        m.name = i % 3 == 1 ? QString() : QStringLiteral("椅%1").arg(i);
        furniture.append(m);
    }
    RecordingSpreadsheet backend;
    SpreadsheetApplication app(nullptr, &backend);
    QuotationExport::run(app, QuotationPricing::Market, {}, furniture);
    // The index counts from 0 here, so 1 is the furniture sheet. value() gives an empty sheet if
    // the export showed none, and the checks then fail without reading out of range.
    const SpreadsheetSheetData sheet = backend.shownWorkbooks.value(0).sheets.value(1);
    // 100 named records in rows 2..101, the totals row right after.
    EXPECT_EQ(sheet.cells.value(qMakePair(2, 1)).toString(), QStringLiteral("椅0"));
    // Record 1 has no name, so record 2 moves up into row 3.
    EXPECT_EQ(sheet.cells.value(qMakePair(3, 1)).toString(), QStringLiteral("椅2"));
    EXPECT_EQ(sheet.cells.value(qMakePair(101, 1)).toString(), QStringLiteral("椅149"));
    EXPECT_EQ(sheet.cells.value(qMakePair(102, 10)).toString(), QStringLiteral("价格统计"));
    // 100 named chairs at 3 * 199.50 each; the unnamed ones must not add to the sum.
    EXPECT_EQ(sheet.cells.value(qMakePair(102, 11)).toString(), QStringLiteral("59850.00"));
    EXPECT_FALSE(sheet.cells.contains(qMakePair(103, 1)));
}

TEST(QuotationExport, WithoutASpreadsheetProgramNothingIsWritten)
{
    RecordingSpreadsheet backend;
    backend.available = false;
    SpreadsheetApplication app(nullptr, &backend);
    const QuotationExport::Outcome outcome = QuotationExport::run(app, QuotationPricing::Market, {tile()}, {chair()});
    EXPECT_EQ(outcome.result, QuotationExport::Result::NoSpreadsheet);
    EXPECT_TRUE(writes(backend).isEmpty());
    // Not even an empty workbook may be created when the program is not available.
    for (const SpreadsheetStep& s : backend.steps)
        EXPECT_NE(s.kind, SpreadsheetStep::AddWorkbook);
    EXPECT_TRUE(backend.shownWorkbooks.isEmpty());
}
