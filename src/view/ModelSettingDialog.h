#pragma once
#include <QDialog>

class CFurniture;
class QDialogButtonBox;
class QLineEdit;

// "模型参数设置对话框": the user types the real largest length, width and height of a
// piece of furniture in millimetres; OK rescales the piece so that its largest dimension
// is the largest of the three and stands it on the floor again. Text that is not a number
// leaves the dialog open and changes nothing.
//
// The piece's model scale is taken as its current largest dimension in centimetres (the
// drop road scales a model to it). A piece whose scale is not above 0 is measured from its
// box instead; with no piece, or a piece with no size at all, OK changes nothing.
class ModelSettingDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ModelSettingDialog(QWidget* parent = nullptr, CFurniture* piece = nullptr);
    ~ModelSettingDialog() override;

    CFurniture* piece() const { return m_piece; }

    // The largest of three sizes in millimetres, as centimetres, at least 0.1.
    static float largestSizeCm(float length, float width, float height);

public slots:
    void accept() override;
    void reject() override;

private:
    void setupUi();
    void retranslateUi();
    // Scales the piece to `largestCm`; false when it has no size to scale from.
    bool rescalePiece(float largestCm);

    CFurniture* m_piece;
    QLineEdit* lengthEdit = nullptr;
    QLineEdit* widthEdit = nullptr;
    QLineEdit* heightEdit = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
};
