// Shared main of every test program. The QApplication is created only when tests
// run, so that listing them (CTest's discovery) needs no display.
#include <QApplication>
#include <QDir>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>

int main(int argc, char** argv)
{
    // Look before InitGoogleTest, which removes its own flags from argv.
    bool listing = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--gtest_list_tests", 18) == 0)
            listing = true;
    }
    ::testing::InitGoogleTest(&argc, argv);
    std::unique_ptr<QApplication> app;
    if (!listing) {
        const QByteArray runtimeDir = qgetenv("XDG_RUNTIME_DIR");
        if (!runtimeDir.isEmpty()) {
            QDir().mkpath(QString::fromLocal8Bit(runtimeDir));
            QFile::setPermissions(QString::fromLocal8Bit(runtimeDir),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        app = std::make_unique<QApplication>(argc, argv);
    }
    return RUN_ALL_TESTS();
}
