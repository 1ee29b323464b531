#pragma once
#include <QPoint>
#include <QString>

// The plan underlay's settings as the underlay view reads and writes them: the file (a picture
// or a DXF drawing), the picture's scale and offset, and whether the user has hidden it. The
// house editor keeps them; until it installs itself, a plain stored set is used.
class UnderlaySettings
{
public:
    virtual ~UnderlaySettings();

    // The underlay file, or a single blank when none is set.
    virtual QString getUnderlayPath() const = 0;
    virtual double underlayScale() const = 0;
    virtual void setUnderlayScale(double scale) = 0;
    virtual QPoint underlayOffset() const = 0;
    virtual void setUnderlayOffset(QPoint offset) = 0;
    // True while the underlay is hidden.
    virtual bool underlayFlag() const = 0;
    virtual void setUnderlayFlag(bool hidden) = 0;

    // The settings in use: the installed ones, else a stored set that lives for the process.
    static UnderlaySettings* current();
    // Installs the settings that current() hands out (null goes back to the stored set). The
    // caller keeps ownership and installs null before destroying them.
    static void install(UnderlaySettings* settings);
};
