#include "cli.h"

#include <QCommandLineParser>

#include <cstdio>

namespace tabulon::cli {

namespace {
const char *const kUsage = "Tabulon on the command line: builds game lists and result files\n"
                           "from the game site's data without a window.";
}

int run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(kUsage));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Shows the version."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("The command to run."));
    if (!parser.parse(arguments)) {
        err << parser.errorText() << Qt::endl;
        return 2;
    }
    if (parser.isSet(version)) {
        out << "tabulon-cli " << TABULON_VERSION << Qt::endl;
        return 0;
    }
    if (parser.isSet(help) || parser.positionalArguments().isEmpty()) {
        out << parser.helpText();
        out.flush();
        return parser.isSet(help) ? 0 : 2;
    }
    err << "Unknown command: " << parser.positionalArguments().first() << Qt::endl;
    return 2;
}

int run(const QStringList &arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    return run(arguments, out, err);
}

} // namespace tabulon::cli
