#include "cli.h"

#include "common/allocator.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    tabulon::TuneAllocator();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tabulon-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TABULON_VERSION));
    return tabulon::cli::run(QCoreApplication::arguments());
}
