#pragma once
#include "records/ObjectInfo.h"

#include <QList>
#include <QString>
#include <QWidget>

class DetailInfoDisplay;
class Page;
class PageDivider;
class QGroupBox;
class QStackedWidget;
class QVBoxLayout;

// A paged thumbnail gallery of catalogue products, 280 pixels wide, with previous and next
// buttons under it and a box that shows the hovered product's details until the pointer leaves.
class AutoDisplayer : public QWidget
{
    Q_OBJECT

public:
    AutoDisplayer(QWidget* parent, const QList<QString>& picturePaths, const QList<QString>& names,
                  const QList<ObjectInfo>& records, int itemsPerPage);
    explicit AutoDisplayer(QWidget* parent = nullptr);

    // Replaces every page; the divider shows only when the records fill more than one page.
    void setItems(const QList<QString>& picturePaths, const QList<QString>& names, const QList<ObjectInfo>& records,
                  int itemsPerPage);
    void refreshDividerStyle();

    const QList<Page*>& pages() const { return m_pages; }
    QStackedWidget* pageStack() const { return m_stack; }
    PageDivider* divider() const { return m_divider; }
    QGroupBox* detailBox() const { return m_detailBox; }
    DetailInfoDisplay* detailPanel() const { return m_detailPanel; }

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void ImageLabelInADClicked(QString pn);
    void LeaveTheAutoDisplayer();

public slots:
    void clickPre();
    void clickNext();
    void doWithIndexChanged(int index);
    // Shows the details of the product recorded under the name pn.
    void clickPageImageLabel(QString pn, bool hover, QString PID);

private:
    void buildFrame();
    void buildDetailBox();
    void buildPages(const QList<QString>& picturePaths, const QList<QString>& names, const QList<ObjectInfo>& records,
                    int itemsPerPage);
    void dropDetailPanel();

    QStackedWidget* m_stack = nullptr;
    QList<Page*> m_pages;
    PageDivider* m_divider = nullptr;
    DetailInfoDisplay* m_detailPanel = nullptr;
    QVBoxLayout* m_mainLayout = nullptr;
    QGroupBox* m_detailBox = nullptr;
    QVBoxLayout* m_detailBoxLayout = nullptr;
};
