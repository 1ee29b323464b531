#pragma once
#include <QObject>
#include <QString>

#include <functional>

// Warning boxes that any thread may ask for.
//
// On the GUI thread the box is shown at once (modal, with the OK button only). From any
// other thread the request travels to the GUI thread as a queued signal and the caller
// goes on at once: no widget is ever touched off the GUI thread.
//
// Tests install a presenter in place of the message box, so that nothing blocks; the
// presenter is always called on the GUI thread. Without a QApplication the text goes to
// the debug log.
class WarningBox : public QObject
{
    Q_OBJECT

public:
    using Presenter = std::function<void(const QString& title, const QString& text)>;

    // Shows (or queues) a warning box without parent.
    static void show(const QString& title, const QString& text);

    // Replaces how boxes are shown; an empty presenter brings the message box back.
    // Returns the presenter installed before (empty for the message box).
    static Presenter setPresenter(Presenter presenter);

signals:
    void requested(const QString& title, const QString& text);

private:
    WarningBox();
    static WarningBox* dispatcher();
    void present(const QString& title, const QString& text);
};
