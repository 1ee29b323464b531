#include "app/ProgramStart.h"

#include "app/ArthurStyle.h"
#include "app/DebugLog.h"
#include "app/MainWindow.h"
#include "app/QtTranslations.h"
#include "app/SplashScreen.h"
#include "app/StartupHouse.h"
#include "app/StartupSettings.h"
#include "app/StyleFolder.h"
#include "app/WebEngineSetup.h"
#include "platform/NativePath.h"
#include "view/GLWidget.h"
#include "view/MainViewWidget3.h"
#include "view/ViewSurfaceFormat.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QScreen>
#include <QSurfaceFormat>
#include <QTimer>

#include <csignal>
#include <memory>

namespace
{

// The application style sheet of the style folder; empty when the file is missing.
QString readStyleSheet()
{
    QFile file(g_styleDir + QStringLiteral("/stylesheet.qss"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

int runProgram(int& argc, char** argv)
{
    // A write past the file-size limit fails (EFBIG) instead of ending the program with the
    // unsaved design: a save then reports its failure and the design stays open.
    std::signal(SIGXFSZ, SIG_IGN);
    // The 3D view and the web catalogue share GL contexts; both settings must precede
    // the application object.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QSurfaceFormat::setDefaultFormat(viewSurfaceFormat(8));
    prepareWebEngine();

    QApplication app(argc, argv);
    DebugLog::install();
    if (QtTranslations::install(&app).isEmpty())
        qWarning("Qt's own Chinese texts are not installed: its dialogs speak English");
    ArthurStyle::registerResources();

    const QString styleSheet = readStyleSheet();
    app.setStyleSheet(styleSheet);
    app.setWindowIcon(QIcon(QStringLiteral("Corvida.ico")));

    auto* splash = new SplashScreen(&app, QPixmap(g_styleDir + QStringLiteral("/startimage.jpg")));
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect desktop = screen ? screen->virtualGeometry() : QRect(0, 0, 500, 375);
    splash->setGeometry((desktop.width() - 500) / 2, (desktop.height() - 375) / 2, 500, 375);
    splash->setFixedSize(500, 375);
    splash->show();
    QApplication::processEvents();

    const unsigned long stepSeconds = StartupSettings::splashStepSeconds();
    for (int i = 0; i < 5; ++i) {
        splash->setProgress(i * 100 / 5);
        sleepSeconds(stepSeconds);
    }

    int exitCode = 0;
    {
        MainWindow window;
        // The normal geometry is the whole desktop too, so the window fills the screen
        // also where no window manager maximises it (a bare X server).
        if (screen)
            window.setGeometry(screen->availableGeometry());
        window.updateWindowTitle();
        window.showMaximized();
        splash->finish(&window);
        delete splash;
        // A house named on the command line opens once the view has painted.
        const StartupHouse startupHouse = StartupHouse::fromArguments(NativePath::arguments(argc, argv));
        if (startupHouse.any()) {
            if (GLWidget* view = window.mainViewWidget()->glWidget()) {
                auto once = std::make_shared<QMetaObject::Connection>();
                *once = QObject::connect(view, &QOpenGLWidget::frameSwapped, &window,
                                         [once, startupHouse, &window] {
                                             QObject::disconnect(*once);
                                             // Outside the paint: a failure shows a modal box.
                                             QTimer::singleShot(0, &window, [startupHouse, &window] {
                                                 window.openStartupHouse(startupHouse);
                                             });
                                         });
            }
        }
        exitCode = app.exec();
    }
    return exitCode;
}
