#pragma once
#include "catalogue/QuotationExport.h"
#include "records/MaterialInfo.h"

#include <QDialog>
#include <QList>
#include <QString>

class QPushButton;
class QTabWidget;
class QTableWidget;

// The quotation window ("报价清单"): the house's two bills, read once when it is built, as the
// tabs "材料清单" and "家具清单" of 100 rows each, and the button "导出EXCEL", which writes
// the bills as they are at the click into a new workbook (QuotationExport) and opens it.
// The flag "1" shows member prices, any other text market prices (the "会员价" column
// hidden). The rows, cells and totals come from QuotationReport.
class MaterialReportDialog : public QDialog
{
    Q_OBJECT

public:
    MaterialReportDialog(QWidget* parent, const QString& flag);
    ~MaterialReportDialog() override;

    // A later export uses the new flag; the tables keep what they show.
    void setFlag(const QString& flag) { m_flag = flag; }
    QString flag() const { return m_flag; }

    QTabWidget* tabs() const { return tabWidget; }
    QTableWidget* materialTableWidget() const { return materialTable; }
    QTableWidget* furnitureTableWidget() const { return furnitureTable; }
    QPushButton* exportExcelButton() const { return exportButton; }
    // What the last export came to.
    QuotationExport::Outcome lastExport() const { return m_lastExport; }

private slots:
    void ExportExcel();

private:
    static QTableWidget* makeTable(QWidget* parent);
    void fillTable(QTableWidget* table, QuotationReport::Bill bill, const QList<MaterialInfo>& items);
    void copyBills();

    QTabWidget* tabWidget = nullptr;
    QTableWidget* materialTable = nullptr;
    QTableWidget* furnitureTable = nullptr;
    QPushButton* exportButton = nullptr;
    QString m_flag;
    QList<MaterialInfo> materialItems;
    QList<MaterialInfo> furnitureItems;
    QuotationExport::Outcome m_lastExport;
};
