#include "cli.h"

#include "common/allocator.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstring>
#include <memory>

int main(int argc, char **argv)
{
    tabulon::TuneAllocator();
    // Printing draws text, which needs the GUI application's fonts; it runs
    // headless on the offscreen platform, with or without a display.
    const bool draws = argc > 1 && std::strcmp(argv[1], "print") == 0;
    if (draws)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QCoreApplication> app =
        draws ? std::make_unique<QGuiApplication>(argc, argv)
              : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tabulon-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TABULON_VERSION));
    return tabulon::cli::run(QCoreApplication::arguments());
}
