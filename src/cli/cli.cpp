#include "cli.h"

#include "commands.h"

#include <QCommandLineParser>

#include <cstdio>

namespace tabulon::cli {

namespace {
const char *const kUsage =
    "Tabulon on the command line: builds game lists and result files\n"
    "from the game site's data without a window.\n\n"
    "Commands:\n"
    "  load          Loads the games of the ID list into the result file.\n"
    "  settings      Prints the effective value of every settings key.\n"
    "  run-cartomat  Saves the game list and starts Cartomat on its script.\n"
    "  user          Fills the ID list from users' collections.\n"
    "  large-collection\n"
    "                Fills the ID list from a collection's web pages.\n"
    "  geeklist      Fills the ID list from a geeklist.\n"
    "  family        Fills the ID list from a family of games.\n\n"
    "Run 'tabulon-cli COMMAND --help' for a command's options.";

struct Command
{
    const char *name;
    int (*run)(const QStringList &, QTextStream &, QTextStream &);
};

const Command kCommands[] = {
    {"load", runLoad},
    {"settings", runSettings},
    {"run-cartomat", runRunCartomat},
    {"user", runUser},
    {"large-collection", runLargeCollection},
    {"geeklist", runGeeklist},
    {"family", runFamily},
};
} // namespace

int run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    // A command word as the first argument hands the rest to that command.
    if (arguments.size() > 1 && !arguments.at(1).startsWith(u'-')) {
        for (const Command &command : kCommands) {
            if (arguments.at(1) == QLatin1String(command.name)) {
                QStringList rest = arguments;
                rest.removeAt(1);
                return command.run(rest, out, err);
            }
        }
    }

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
