#pragma once
#include <QDialog>

class CollocationMaterial;
class CollocationModel;
class CollocationView;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTimer;
class QVBoxLayout;

// The DIY tile-laying dialog "DIY铺设": the tile list over the pattern view, the pattern list,
// and confirm / warning / clear. A confirmed complete pattern is scaled to millimetres, stored
// in the house (CHouse::spliceShape) and announced by spliceShapeCreated().
//
// The dialog is a top-level window without parent that does not keep the program running
// (the main window's close ends it while the dialog is open); `receiver` (the texture panel) gets
// spliceShapeCreated() in its clickCreateSpliceShape() slot and may close and release the
// dialog inside that call, so nothing of the dialog is touched after the emission.
class Collocation : public QDialog
{
    Q_OBJECT

public:
    explicit Collocation(QWidget* receiver);
    ~Collocation() override;

    CollocationView* patternView() const { return m_patternView; }
    CollocationModel* patternList() const { return m_patternList; }
    CollocationMaterial* tileList() const { return m_tileList; }
    QLabel* warning() const { return warningLabel; }
    QPushButton* confirmButton() const { return sureButton; }
    QPushButton* clearTilesButton() const { return clearButton; }
    QPushButton* scrollButton(bool tiles, bool next) const;
    QTimer* autoRepeatTimer() const { return repeatTimer; }

signals:
    void spliceShapeCreated();

public slots:
    void materialPreButtonPressed();
    void materialPreButtonReleased();
    void materialNextButtonPressed();
    void materialNextButtonReleased();
    void modelPreButtonPressed();
    void modelPreButtonReleased();
    void modelNextButtonPressed();
    void modelNextButtonReleased();
    void sureButtonClicked();
    void clearButtonClicked();

private:
    // The timer repeats `step` of the list every 100 ms until the button is released.
    void startRepeat(QMetaObject::Connection& slot, QObject* list, void (*step)(QObject*));
    void stopRepeat(QMetaObject::Connection& slot);

    CollocationView* m_patternView = nullptr;
    CollocationModel* m_patternList = nullptr;
    CollocationMaterial* m_tileList = nullptr;
    QHBoxLayout* topLayout = nullptr;
    QHBoxLayout* patternLayout = nullptr;
    QHBoxLayout* buttonLayout = nullptr;
    QVBoxLayout* mainLayout = nullptr;
    QVBoxLayout* tileColumnLayout = nullptr;
    QHBoxLayout* tileHeaderLayout = nullptr;
    QPushButton* materialPreButton = nullptr;
    QPushButton* materialNextButton = nullptr;
    QPushButton* modelPreButton = nullptr;
    QPushButton* modelNextButton = nullptr;
    QPushButton* sureButton = nullptr;
    QPushButton* clearButton = nullptr;
    QPushButton* tileCaption = nullptr;
    QLabel* warningLabel = nullptr;
    QTimer* repeatTimer = nullptr;
    QMetaObject::Connection m_repeat;
};
