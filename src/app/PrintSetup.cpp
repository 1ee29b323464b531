/*
 * Supplies the print dialogs used when no other PrintSetup is installed. Both run modally on the
 * caller's printer and return once closed.
 */
#include "app/PrintSetup.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {

class DialogPrintSetup : public PrintSetup
{
public:
    bool choosePrinter(QPrinter* printer, QWidget* parent) override
    {
        QPrintDialog dialog(printer, parent);
        return dialog.exec() == QDialog::Accepted;
    }

    void preview(QPrinter* printer, QWidget* parent, const std::function<void(QPrinter*)>& paint) override
    {
        QPrintPreviewDialog dialog(printer, parent);
        dialog.resize(800, 600);
        // Capturing paint by reference works because exec() blocks until the preview closes, so
        // the caller's function outlives each request.
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                         [&paint](QPrinter* target) { paint(target); });
        dialog.exec();
    }
};

} // namespace

PrintSetup& PrintSetup::currentOrDialogs()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static DialogPrintSetup dialogs;
    PrintSetup* installed = current();
    return installed ? *installed : dialogs;
}
