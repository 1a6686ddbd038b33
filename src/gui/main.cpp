/*
 * Tunes the allocator, starts Qt and names the application, then shows the main window and runs
 * the event loop until it ends.
 */
#include "mainwindow.h"

#include "common/allocator.h"

#include <QApplication>

int main(int argc, char **argv)
{
    tabulon::TuneAllocator();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tabulon"));
    QApplication::setApplicationVersion(QStringLiteral(TABULON_VERSION));
    tabulon::gui::TfrmMain window;
    window.show();
    return QApplication::exec();
}
