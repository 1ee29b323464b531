/*
 * Checks the figures behind a quotation: how counts, areas, prices and totals are worked out and
 * turned into text, and which columns the window and the sheets have. A test builds records with
 * product(), makes a QuotationReport from them for one bill and one pricing, and reads the result
 * back by row and field. Materials are priced by area and furniture by count, and wallpaper has
 * rules of its own based on the roll size. Prices arrive as text, so their conversion is tested
 * directly as well.
 */
#include "catalogue/QuotationReport.h"

#include <gtest/gtest.h>

namespace {

using Field = QuotationReport::Field;
using Bill = QuotationReport::Bill;

// The two units are set to different texts so that a test can see which one was chosen. The member
// price stays empty, and the roll size is zero unless it is given.
MaterialInfo product(const QString& name, const QString& category, const QString& price, int count, double area,
                     double length = 0.0, double width = 0.0)
{
    MaterialInfo m;
    m.name = name;
    m.categoryname = category;
    m.price = price;
    m.count = count;
    m.area = area;
    m.length = length;
    m.width = width;
    m.unit = QStringLiteral("件");
    m.productUnit = QStringLiteral("套");
    return m;
}

// A roll of 10 m by 0.53 m: 5 300 000 mm², that is 53 000 cm².
constexpr double kRollLength = 10000.0;
constexpr double kRollWidth = 530.0;
constexpr double kRollArea = 53000.0;

} // namespace

TEST(QuotationReport, WallpaperCountsRollsPlusOneButPricesTheExactArea)
{
    struct Case { double rolls; const char* count; const char* area; const char* total; };
    const QList<Case> cases{
        {3.0, "4 (卷)", "15.90", "795.00"},     // exactly three rolls: 4 shown, 3 priced
        {1.0, "2 (卷)", "5.30", "265.00"},
        {2.5, "3 (卷)", "13.25", "662.50"},
        {0.0, "1 (卷)", "0.00", "0.00"},
    };
    for (const Case& c : cases) {
        // The record's own count of 7 must not appear anywhere; the expected counts come from the
        // area alone.
        const MaterialInfo paper =
            product(QStringLiteral("墙纸"), QStringLiteral("墙纸"), QStringLiteral("265"), 7, c.rolls * kRollArea,
                    kRollLength, kRollWidth);
        const QuotationReport report(Bill::Materials, {paper}, QuotationPricing::Market);
        ASSERT_EQ(report.rowCount(), 1);
        EXPECT_EQ(report.text(0, Field::Count), QString::fromUtf8(c.count)) << c.rolls;
        EXPECT_EQ(report.text(0, Field::Area), QString::fromUtf8(c.area)) << c.rolls;
        EXPECT_EQ(report.text(0, Field::Total), QString::fromUtf8(c.total)) << c.rolls;
    }
}

TEST(QuotationReport, WallpaperWithoutARollSizeNeverDivides)
{
    // Covers a missing length, a missing width, both missing, and a negative length.
    for (const auto& size : {std::pair<double, double>{0.0, kRollWidth}, {kRollLength, 0.0}, {0.0, 0.0},
                             {-1.0, kRollWidth}}) {
        const MaterialInfo paper = product(QStringLiteral("墙纸"), QStringLiteral("墙纸"), QStringLiteral("265"), 1,
                                           kRollArea, size.first, size.second);
        // Without a usable roll size the extra roll is not added either: the count is 0, whereas
        // an area of zero with a valid size gives 1.
        EXPECT_EQ(QuotationReport::wallpaperRolls(paper), 0);
        const QuotationReport report(Bill::Materials, {paper}, QuotationPricing::Market);
        EXPECT_EQ(report.text(0, Field::Count), QStringLiteral("0 (卷)"));
        EXPECT_EQ(report.text(0, Field::Total), QStringLiteral("0.00"));
        EXPECT_EQ(report.grandTotal(), 0.0);
    }
    // An absurd area stays a defined number.
    const MaterialInfo huge = product(QStringLiteral("墙纸"), QStringLiteral("墙纸"), QStringLiteral("1"), 1, 1e300,
                                      kRollLength, kRollWidth);
    // Converting a double that is too large for the integer type is undefined in C++, so the
    // number of rolls has to be bounded before the conversion. Only its sign is checked here.
    EXPECT_GT(QuotationReport::wallpaperRolls(huge), 0);
}

TEST(QuotationReport, CountSuffixesFollowTheWholeCategoryWord)
{
    struct Case { const char* category; const char* count; };
    // 实木地板 contains 地板 and the last entry merely adds a space, yet neither gets a suffix: the
    // category must match exactly. The total is the same for all five, 20000 square centimetres =
    // 2 square metres at 10 each, and the count of 12 plays no part in it.
    for (const Case& c : {Case{"地板", "12 (条)"}, Case{"墙地砖", "12 (块)"}, Case{"实木地板", "12"},
                          Case{"家具", "12"}, Case{"地板 ", "12"}}) {
        const QuotationReport report(Bill::Materials,
                                     {product(QStringLiteral("x"), QString::fromUtf8(c.category),
                                              QStringLiteral("10"), 12, 20000.0)},
                                     QuotationPricing::Market);
        EXPECT_EQ(report.text(0, Field::Count), QString::fromUtf8(c.count)) << c.category;
        // Surfaces other than wallpaper are priced by the square metre.
        EXPECT_EQ(report.text(0, Field::Total), QStringLiteral("20.00")) << c.category;
    }
}

TEST(QuotationReport, FurnitureIsCountTimesUnitPrice)
{
    const QuotationReport report(Bill::Furniture,
                                 {product(QStringLiteral("餐椅"), QStringLiteral("家具"), QStringLiteral("199.5"), 3, 1.0),
                                  product(QStringLiteral("桌"), QStringLiteral("家具"), QStringLiteral("12"), 1, 1.0)},
                                 QuotationPricing::Market);
    EXPECT_EQ(report.text(0, Field::MarketPrice), QStringLiteral("199.50"));
    EXPECT_EQ(report.text(0, Field::Count), QStringLiteral("3"));
    EXPECT_EQ(report.text(0, Field::Total), QStringLiteral("598.50"));
    EXPECT_EQ(report.text(1, Field::MarketPrice), QStringLiteral("12.00"));
    // 3 * 199.5 + 1 * 12 = 610.5.
    EXPECT_DOUBLE_EQ(report.grandTotal(), 610.5);
    // The sheet gets the count as a number but the total as formatted text.
    EXPECT_EQ(report.sheetValue(0, Field::Count), QVariant(3));
    EXPECT_EQ(report.sheetValue(0, Field::Total), QVariant(QStringLiteral("598.50")));
}

TEST(QuotationReport, PricingChoosesPriceUnitAndMemberColumn)
{
    MaterialInfo chair = product(QStringLiteral("餐椅"), QStringLiteral("家具"), QStringLiteral("560"), 2, 1.0);
    chair.memberPrice = QStringLiteral("476");
    MaterialInfo tile = product(QStringLiteral("砖"), QStringLiteral("墙地砖"), QStringLiteral("168"), 10, 50000.0);

    const QuotationReport market(Bill::Furniture, {chair}, QuotationPricing::Market);
    EXPECT_EQ(market.text(0, Field::Unit), QStringLiteral("件"));
    EXPECT_EQ(market.text(0, Field::Total), QStringLiteral("1120.00"));
    // The member price can be read under market pricing too; the pricing decides which price
    // enters the total, here 2 * 560 = 1120.
    EXPECT_EQ(market.text(0, Field::MemberPrice), QStringLiteral("476.00"));
    const QuotationReport member(Bill::Furniture, {chair}, QuotationPricing::Member);
    EXPECT_EQ(member.text(0, Field::Unit), QStringLiteral("套"));
    EXPECT_EQ(member.text(0, Field::Total), QStringLiteral("952.00"));
    const QuotationReport memberTiles(Bill::Materials, {tile}, QuotationPricing::Member);
    // Materials under member pricing show the square metre, not the 件 or 套 set in the record.
    EXPECT_EQ(memberTiles.text(0, Field::Unit), QStringLiteral("平方米"));
    // No member price: every total is 0.
    EXPECT_EQ(memberTiles.text(0, Field::MemberPrice), QStringLiteral("0.00"));
    // A missing member price does not fall back to the market price of 168.
    EXPECT_EQ(memberTiles.text(0, Field::Total), QStringLiteral("0.00"));
    EXPECT_EQ(memberTiles.grandTotal(), 0.0);

    // Only the exact text "1" selects member pricing; an empty text, a leading space or a further
    // digit gives market pricing.
    struct Flag { const char* text; QuotationPricing pricing; };
    for (const Flag f : {Flag{"1", QuotationPricing::Member}, Flag{"0", QuotationPricing::Market},
                         Flag{"", QuotationPricing::Market}, Flag{" 1", QuotationPricing::Market},
                         Flag{"11", QuotationPricing::Market}})
        EXPECT_EQ(QuotationReport::pricingOf(QString::fromUtf8(f.text)), f.pricing) << f.text;
}

TEST(QuotationReport, PriceTextsThatAreNoNumbersCountAsZero)
{
    struct Case { const char* text; double value; };
    for (const Case c : {Case{"199.5", 199.5}, Case{" 12 ", 12.0}, Case{"", 0.0}, Case{"abc", 0.0},
                         Case{"12元", 0.0}, Case{"nan", 0.0}, Case{"inf", 0.0}, Case{"-3", -3.0}, Case{"1e2", 100.0}})
        EXPECT_EQ(QuotationReport::priceValue(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(QuotationReport, RecordsWithoutANameTakeNoRow)
{
    const QuotationReport report(Bill::Furniture,
                                 {product(QString(), QStringLiteral("家具"), QStringLiteral("100"), 1, 1.0),
                                  product(QStringLiteral("床"), QStringLiteral("家具"), QStringLiteral("10"), 2, 1.0),
                                  product(QString(), QStringLiteral("家具"), QStringLiteral("100"), 1, 1.0)},
                                 QuotationPricing::Market);
    // Rows count named records only, so row 0 is the second record. The two unnamed ones, at 100
    // each, stay out of the total too, which is 2 * 10 = 20.
    ASSERT_EQ(report.rowCount(), 1);
    EXPECT_EQ(report.text(0, Field::Name), QStringLiteral("床"));
    EXPECT_DOUBLE_EQ(report.grandTotal(), 20.0);
}

TEST(QuotationReport, ColumnsOfTheWindowAndOfTheSheets)
{
    EXPECT_EQ(QuotationReport::tableColumns(Bill::Materials).size(), 14);
    EXPECT_EQ(QuotationReport::tableColumns(Bill::Furniture).size(), 13);
    // The member price stands at the same index in both tables, which lets one constant serve
    // both.
    EXPECT_EQ(QuotationReport::tableColumns(Bill::Materials).indexOf(Field::MemberPrice),
              QuotationReport::kMemberPriceColumn);
    EXPECT_EQ(QuotationReport::tableColumns(Bill::Furniture).indexOf(Field::MemberPrice),
              QuotationReport::kMemberPriceColumn);
    struct Case { Bill bill; QuotationPricing pricing; int columns; };
    // Member pricing adds one column to either bill, and materials have one more than furniture.
    for (const Case c : {Case{Bill::Materials, QuotationPricing::Market, 12}, Case{Bill::Furniture, QuotationPricing::Market, 11},
                         Case{Bill::Materials, QuotationPricing::Member, 13}, Case{Bill::Furniture, QuotationPricing::Member, 12}}) {
        const QList<Field> columns = QuotationReport::sheetColumns(c.bill, c.pricing);
        EXPECT_EQ(columns.size(), c.columns);
        EXPECT_FALSE(columns.contains(Field::Picture));
        // The total has to stay last, since the export's totals row puts its sum in the last
        // column.
        EXPECT_EQ(columns.last(), Field::Total);
    }
}
