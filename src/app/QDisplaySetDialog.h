#pragma once
#include <QDialog>

class GLWidget;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

// The display settings: anti-aliasing samples, render mode (speed or effect priority),
// time of day and, in speed priority, shadows (the sky box loads in the given 3D view's
// context). It reads the current values from the 3D
// renderer and g_antiAliasSamples when it is made and writes them back on OK only.
// Cancel is the default button, so Enter right after opening leaves everything as it was.
class QDisplaySetDialog : public QDialog
{
    Q_OBJECT

public:
    QDisplaySetDialog(QWidget* parent, GLWidget* view);

    // Combo-box codes, by index.
    static int renderModeOfIndex(int index);
    static int indexOfRenderMode(int code);
    static int timeOfDayOfIndex(int index);
    static int indexOfTimeOfDay(int code);

    // ---- For tests ----
    QSpinBox* antiAliasBox() const { return antiAliasSpinBox; }
    QCheckBox* shadowBox() const { return shadowCheckBox; }
    QComboBox* renderModeBox() const { return renderModeComboBox; }
    QComboBox* timeBox() const { return timeComboBox; }
    QPushButton* okBtn() const { return okButton; }
    QPushButton* cancelBtn() const { return cancelButton; }

public slots:
    void HitOk();
    void HitCancel();
    void ChangeRenderState();
    void ShowShadowCheckBox(int index);

private:
    QLabel* antiAliasLabel = nullptr;
    QLabel* renderModeLabel = nullptr;
    QLabel* timeLabel = nullptr;
    QSpinBox* antiAliasSpinBox = nullptr;
    QCheckBox* shadowCheckBox = nullptr;
    QComboBox* renderModeComboBox = nullptr;
    QComboBox* timeComboBox = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
    GLWidget* m_view = nullptr;  // the window's 3D view, which outlives the dialog
};
