/*
 * Drives the model size dialog like a user: a test builds a box-shaped piece, hands it to the
 * dialog, types three sizes and clicks a button, then checks the piece itself. Sizes are typed in
 * millimetres while modelScale is in centimetres, so the expected factor is the largest typed size
 * / 10 / modelScale. The dialog works on the piece in place, which is why the tests copy the
 * vertices before they press OK. Text that is no number, Cancel, and a missing or sizeless piece
 * must leave everything unchanged.
 */
#include "view/ModelSettingDialog.h"

#include "Scene/Furniture.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A piece whose mesh is a box of the given size centred on its origin, with a model scale.
std::unique_ptr<CFurniture> piece(float sx, float sy, float sz, float modelScale)
{
    auto p = std::make_unique<CFurniture>();
    // The loops give the eight corners as a flat x, y, z list of 24 floats; a width of 120 becomes
    // -60 and 60.
    for (float x : {-sx / 2, sx / 2})
        for (float y : {-sy / 2, sy / 2})
            for (float z : {-sz / 2, sz / 2})
                p->vertices.insert(p->vertices.end(), {x, y, z});
    p->modelScale = modelScale;
    // The box is derived from the vertices, so it is rebuilt only once they are all in.
    p->rebuildBoundingBox();
    return p;
}

class ModelSettingDialogTest : public ::testing::Test
{
protected:
    // Types the three sizes (length, width, height) and presses a button as a person does.
    void fill(ModelSettingDialog& dialog, const QString& length, const QString& width, const QString& height)
    {
        // The first entry spells out std::pair so that the type of the whole list can be deduced;
        // the others then convert to it.
        for (const auto& [name, text] : {std::pair{"lengthEdit", length}, {"widthEdit", width}, {"heightEdit", height}}) {
            auto* edit = dialog.findChild<QLineEdit*>(QLatin1String(name));
            // A failed ASSERT returns from this helper only; the calling test runs on.
            ASSERT_NE(edit, nullptr) << name;
            // Key clicks insert at the cursor, so text already in the field would otherwise mix
            // with the new size.
            edit->clear();
            QTest::keyClicks(edit, text);
        }
    }
    void press(ModelSettingDialog& dialog, QDialogButtonBox::StandardButton which)
    {
        auto* box = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        ASSERT_NE(box, nullptr);
        QTest::mouseClick(box->button(which), Qt::LeftButton);
    }
};

} // namespace

TEST_F(ModelSettingDialogTest, TheFormCarriesItsTextsInOrder)
{
    ModelSettingDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("模型参数设置对话框"));
    // The left-hand names are looked up exactly as spelt here, so they have to match the form's
    // object names letter for letter.
    const std::pair<const char*, const char*> texts[] = {
        {"lengthLabel", "最大长度"}, {"widthLabel", "最大宽度"},       {"heightLabel", "最大高度"},
        {"unitLaebel1", "单位:毫米"}, {"unitLaebel1_3", "单位:毫米"},  {"proLabel", "提示："},
        {"hintLabel", "填写模型真实大小"},
    };
    for (const auto& [name, text] : texts) {
        auto* label = dialog.findChild<QLabel*>(QLatin1String(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->text(), QString::fromUtf8(text)) << name;
    }
    auto* box = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
    EXPECT_EQ(box->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    // Tab goes length, width, height.
    auto* length = dialog.findChild<QLineEdit*>(QStringLiteral("lengthEdit"));
    EXPECT_EQ(length->nextInFocusChain()->objectName(), QStringLiteral("widthEdit"));
}

TEST_F(ModelSettingDialogTest, OkScalesThePieceSoThatItsLargestSideIsTheLargestSizeTyped)
{
    struct Case {
        const char* what;
        float modelScale;
        QString length, width, height;
        float factor;
        float newScale;
    };
    // Worked through: 2000 mm is 200 cm, and 200 / 100 gives factor 2. With 400.5 mm the new scale
    // is 40.05 cm, so a model of 80 shrinks by 40.05 / 80. Sizes of zero or below end at 0.1 cm,
    // which is 0.1 / 100 = 0.001 for the first such case and 0.1 / 50 = 0.002 for the second.
    const Case cases[] = {
        {"2000 x 800 x 900 mm on a 100 cm model", 100, "2000", "800", "900", 2.0f, 200.0f},
        {"the largest in any field counts", 100, "800", "900", "1500", 1.5f, 150.0f},
        {"decimals", 80, "400.5", "0", "0", 40.05f / 80.0f, 40.05f},
        {"all zero: the smallest size", 100, "0", "0", "0", 0.001f, 0.1f},
        {"negative: the smallest size", 50, "-10", "-200", "-3", 0.002f, 0.1f},
        // No scale recorded: the box's own largest side (120) is the current size.
        {"a model scale of 0", 0, "2400", "0", "0", 2.0f, 240.0f},
        {"a negative model scale", -5, "600", "0", "0", 0.5f, 60.0f},
    };
    for (const Case& c : cases) {
        // The box's largest side (120) differs on purpose from the recorded scales, so a factor
        // wrongly taken from the box would show in the rows with a positive scale.
        auto p = piece(120, 60, 40, c.modelScale);
        const std::vector<float> before = p->vertices;
        ModelSettingDialog dialog(nullptr, p.get());
        dialog.show();
        fill(dialog, c.length, c.width, c.height);
        press(dialog, QDialogButtonBox::Ok);
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.what;
        EXPECT_FALSE(dialog.isVisible()) << c.what;
        // Equal sizes are required before the loop, which indexes both lists together.
        ASSERT_EQ(p->vertices.size(), before.size());
        // The tolerance grows with the coordinate: 0.006 at 60, and never less than 0.0001.
        for (size_t i = 0; i < before.size(); ++i)
            ASSERT_NEAR(p->vertices[i], before[i] * c.factor, 1e-4f * std::max(1.0f, std::fabs(before[i]))) << c.what;
        EXPECT_FLOAT_EQ(p->modelScale, c.newScale) << c.what;
    }
}

TEST_F(ModelSettingDialogTest, ASecondOkWithTheSameSizesChangesNothingMore)
{
    auto p = piece(100, 50, 40, 100);
    for (int round = 0; round < 2; ++round) {
        // Copied anew in each round. The first OK leaves modelScale at 200, so the second divides
        // 200 by 200 and the factor is 1.
        const std::vector<float> before = p->vertices;
        ModelSettingDialog dialog(nullptr, p.get());
        dialog.show();
        fill(dialog, "2000", "800", "900");
        press(dialog, QDialogButtonBox::Ok);
        const float factor = round == 0 ? 2.0f : 1.0f;
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_FLOAT_EQ(p->vertices[i], before[i] * factor) << "round " << round;
        EXPECT_FLOAT_EQ(p->modelScale, 200.0f);
    }
}

TEST_F(ModelSettingDialogTest, TheScaledPieceStandsOnTheFloorWhereItWasMoved)
{
    // The box reaches from -45 to 45 in height; 2000 mm on a scale of 100 doubles that to 180.
    auto p = piece(100, 90, 40, 100);
    // Moved and turned by the picker: only its transform knows.
    p->setPosition(300.0f, 47.0f, -20.0f);
    p->setRotation(0.0f, 45.0f, 0.0f);
    ModelSettingDialog dialog(nullptr, p.get());
    dialog.show();
    fill(dialog, "2000", "0", "0");
    press(dialog, QDialogButtonBox::Ok);
    // Twice as high: the centre at half of 180, plus half a centimetre, plus the 2 the
    // transform adds.
    EXPECT_DOUBLE_EQ(p->y, 90.5);
    EXPECT_FLOAT_EQ(p->positionY(), 92.5f);
    // Only the height is set anew, replacing the old 47; the place on the floor and the turn
    // survive the scaling.
    EXPECT_FLOAT_EQ(p->positionX(), 300.0f);
    EXPECT_FLOAT_EQ(p->positionZ(), -20.0f);
    EXPECT_FLOAT_EQ(p->rotationY(), 45.0f);
}

TEST_F(ModelSettingDialogTest, TextThatIsNoNumberOrCancelChangesNothing)
{
    struct Case {
        const char* what;
        QString length, width, height;
        bool cancel;
    };
    // One bad field is enough to refuse the whole input, even when the others are valid. An empty
    // field is not read as 0, which would be an accepted number.
    const Case cases[] = {
        {"empty fields", "", "", "", false},
        {"one field empty", "2000", "", "900", false},
        {"letters", "2000", "abc", "900", false},
        {"a number with a unit", "2000mm", "800", "900", false},
        {"cancel", "2000", "800", "900", true},
    };
    for (const Case& c : cases) {
        auto p = piece(100, 50, 40, 100);
        const std::vector<float> before = p->vertices;
        ModelSettingDialog dialog(nullptr, p.get());
        dialog.show();
        fill(dialog, c.length, c.width, c.height);
        press(dialog, c.cancel ? QDialogButtonBox::Cancel : QDialogButtonBox::Ok);
        EXPECT_EQ(dialog.isVisible(), !c.cancel) << c.what << ": OK on text that is no number keeps the dialog open";
        // Compared exactly, without a tolerance, because no arithmetic may have touched the
        // vertices.
        EXPECT_EQ(p->vertices, before) << c.what;
        EXPECT_FLOAT_EQ(p->modelScale, 100.0f) << c.what;
    }
}

TEST_F(ModelSettingDialogTest, WithNoPieceOrAPieceWithoutSizeOkClosesAndChangesNothing)
{
    {
        ModelSettingDialog dialog(nullptr, nullptr);
        dialog.show();
        fill(dialog, "2000", "800", "900");
        press(dialog, QDialogButtonBox::Ok);
        EXPECT_FALSE(dialog.isVisible());
    }
    // With neither vertices nor a recorded scale there is no current size to divide by. The piece
    // is declared before the dialog, so it outlives the dialog that points to it.
    CFurniture empty;
    empty.modelScale = 0.0f;
    ModelSettingDialog dialog(nullptr, &empty);
    dialog.show();
    fill(dialog, "2000", "800", "900");
    press(dialog, QDialogButtonBox::Ok);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FLOAT_EQ(empty.modelScale, 0.0f);
    // A division by the zero size would show up here as infinity or NaN in the height.
    EXPECT_TRUE(std::isfinite(empty.y));
}
