#include "cli.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tabulon-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TABULON_VERSION));
    return tabulon::cli::run(QCoreApplication::arguments());
}
