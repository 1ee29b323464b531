#pragma once
#include <QFrame>
#include <QMouseEvent>
#include <QString>

class TextBrowser;

// The strip of mouse and keyboard hints at the bottom right of the main view. Collapsed
// it shows a vertical caption; a left click expands it to the hints of the current view
// mode and the next one collapses it. It only keeps the flag, shows the text and reports
// the click: the main window places it and asks it to refresh its text.
class ViewDirectionsFrame : public QFrame
{
    Q_OBJECT

public:
    explicit ViewDirectionsFrame(QWidget* parent = nullptr);

    // The text for the state: the caption when collapsed, else the hints of the view
    // mode; an unknown mode gives an empty text.
    static QString hintsText(bool expanded, int viewMode);

    // Shows the text of the current state (the scene manager's view mode when expanded);
    // a view mode other than 0, 1 or 2 leaves the text as it is.
    void updateHints();
    void setExpanded(bool expanded) { m_expanded = expanded; }
    bool isExpanded() const { return m_expanded; }
    TextBrowser* textBrowser() const { return m_browser; }

signals:
    void mouseClickViewDirecitonsFrame(bool expanded);

public slots:
    void framePressEvent(QMouseEvent* event);

private:
    TextBrowser* m_browser = nullptr;
    bool m_expanded = false;
};
