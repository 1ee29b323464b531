#pragma once
#include "platform/Seam.h"

#include <functional>

class QPrinter;
class QWidget;

// How the print commands reach a printer: the print dialog that sets the printer up, and
// the print preview that paints pages on request. The program's own (used while none is
// installed) runs Qt's print and print preview dialogs; tests install one that prints to
// a PDF file.
class PrintSetup : public InstalledSeam<PrintSetup>
{
public:
    virtual ~PrintSetup() = default;
    // Sets the printer up; false when the user cancelled.
    virtual bool choosePrinter(QPrinter* printer, QWidget* parent) = 0;
    // Shows the preview of what `paint` puts on the printer, modally.
    virtual void preview(QPrinter* printer, QWidget* parent, const std::function<void(QPrinter*)>& paint) = 0;

    // The installed one, else the program's dialogs.
    static PrintSetup& currentOrDialogs();
};
