#pragma once
#include <QWidget>

class QPushButton;

// The gallery's previous and next page buttons.
class PageDivider : public QWidget
{
    Q_OBJECT

public:
    explicit PageDivider(QWidget* parent = nullptr);

    QPushButton* previousButton() const { return m_previous; }
    QPushButton* nextButton() const { return m_next; }
    // The buttons' size and their pictures from the style folder.
    void applyStyle();
    void setPreEnabled(bool enabled);
    void setNextEnabled(bool enabled);

signals:
    void btnPreClicked();
    void btnNextClicked();

public slots:
    void clickBtnPre();
    void clickBtnNext();

private:
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
};
