/*
 * Dispatches a command line to one of the commands in a fixed table and builds the top-level usage
 * from that same table. run first looks at the second argument for a command word and hands the
 * remaining arguments to that command's run function. Only when no entry matches does it parse the
 * top-level options for help and version. The table is also handed out through Commands. A single
 * pointer set by SetCommandInput lets every command read its input from a given stream instead of
 * standard input.
 */
#include "cli.h"

#include "commands.h"

#include <QCommandLineParser>

#include <cstdio>

#include <unistd.h>

namespace tabulon::cli {

namespace {
// Entries appear in the usage text in this order. A name is compared exactly with the second
// argument, and the loop returns on the first match, so an earlier entry would hide a later one of
// the same name.
const Command kCommands[] = {
    {"load", "Loads the games of the ID list into the result file.", runLoad},
    {"settings", "Prints the effective value of every settings key.", runSettings},
    {"run-cartomat", "Saves the game list and starts Cartomat on its script.", runRunCartomat},
    {"user", "Fills the ID list from users' collections.", runUser},
    {"large-collection", "Fills the ID list from a collection's web pages.", runLargeCollection},
    {"geeklist", "Fills the ID list from a geeklist.", runGeeklist},
    {"family", "Fills the ID list from a family of games.", runFamily},
    {"rank", "rank show: prints the ranking of \"Sort games\" for a user.", runRank},
    {"filter", "Applies the game filter to the result file, or counts the games that pass it.",
     runFilter},
    {"print", "Prints the result file through the print template to a PDF.", runPrint},
    {"users",
     "users guild ID|buddies NAME|info NAME...: users of a guild or a user's buddies, "
     "or users' profiles into userdata.csv.",
     runUsers},
    {"what-to-buy",
     "Puts the games that users who vote as the user does rate best into the "
     "ID list and loads them.",
     runWhatToBuy},
    {"export",
     "export xlsx|dezu|catalogue|TEMPLATE: writes the result file as a spreadsheet, a text "
     "or a web page.",
     runExport},
    {"prices", "Prints the price list of the result file with the total.", runPrices},
    {"pick", "pick PLAYERS: picks a random game for that many players.", runPick},
    {"token", "token set|clear|status: stores, removes or tells the site's API token.", runToken},
    {"plan", "plan --gamers FILE --tables N: seats the gamers at tables with a game each.",
     runPlan},
    {"plays-year", "plays-year YEAR: the plays of every game in a year into all_plays_YEAR.csv.",
     runPlaysYear},
    {"script", "script FILE [--check]: runs a script of list commands, or checks it.", runScript},
    {"search", "search TEXT: the site's games of that name, with ID and year.", runSearch},
};

// Null means commands read the process's standard input; while it is set, CommandInputIsTerminal
// reports false.
QTextStream *g_input = nullptr;

QString usage()
{
    // This is the width of the name column. "large-collection" has 16 characters, more than 12, so
    // its summary starts on the next line.
    constexpr qsizetype kNameWidth = 12;
    QString text = QStringLiteral("Tabulon on the command line: builds game lists and result "
                                  "files\nfrom the game site's data without a window.\n\n"
                                  "Commands:\n");
    for (const Command &command : kCommands) {
        const QString name = QString::fromLatin1(command.name);
        // Each line is two spaces, the name, padding, then the summary, so every summary starts at
        // column 16. "load" (4 characters) gets 10 spaces of padding; an over-long name gets a
        // newline plus 16 spaces instead.
        text += QStringLiteral("  ") + name;
        // A name too long for its column puts its summary on the next line.
        text += name.size() <= kNameWidth ? QString(kNameWidth + 2 - name.size(), u' ')
                                          : u'\n' + QString(kNameWidth + 4, u' ');
        text += QString::fromLatin1(command.summary) + u'\n';
    }
    return text + QStringLiteral("\nRun 'tabulon-cli COMMAND --help' for a command's options.");
}
} // namespace

// Returns a read-only view of the static table, so it stays valid for the life of the program.
std::span<const Command> Commands()
{
    return kCommands;
}

int run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    // A command word as the first argument hands the rest to that command.
    if (arguments.size() > 1 && !arguments.at(1).startsWith(u'-')) {
        // Only an argument not starting with '-' is tried as a command word, so "-h" reaches the
        // top-level parser. An unknown word falls through and is reported below as an unknown
        // command.
        for (const Command &command : kCommands) {
            if (arguments.at(1) == QLatin1String(command.name)) {
                // The command's own parse sees "tabulon-cli NAME" as the
                // program, so its help and its errors name the command.
                QStringList rest = arguments;
                // Removing the command word and renaming the program turns ["tabulon-cli", "load",
                // "--airplane"] into ["tabulon-cli load", "--airplane"].
                rest.removeAt(1);
                rest[0] = QStringLiteral("tabulon-cli ") + QLatin1String(command.name);
                return command.run(rest, out, err);
            }
        }
    }

    QCommandLineParser parser;
    // The generated usage listing serves as the description, so the help text lists every command
    // with its summary.
    parser.setApplicationDescription(usage());
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Shows the version."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("The command to run."));
    // A parse error, such as an unknown top-level option, goes to err with exit code 2.
    if (!parser.parse(arguments)) {
        err << parser.errorText() << Qt::endl;
        return 2;
    }
    // Version is checked before help, so when both are given only the version is printed.
    if (parser.isSet(version)) {
        out << "tabulon-cli " << TABULON_VERSION << Qt::endl;
        return 0;
    }
    if (parser.isSet(help)) {
        out << parser.helpText();
        out.flush();
        return 0;
    }
    // No command at all is a usage error: the usage goes with the errors.
    if (parser.positionalArguments().isEmpty()) {
        err << parser.helpText();
        err.flush();
        return 2;
    }
    // Reached only when a positional word is left that no table entry took; for example,
    // "tabulon-cli frobnicate" prints "Unknown command: frobnicate".
    err << "Unknown command: " << parser.positionalArguments().first() << Qt::endl;
    return 2;
}

void SetCommandInput(QTextStream *in)
{
    g_input = in;
}

QTextStream &CommandInput()
{
    // The fallback stream is a function-local static: it is built on the first call and shared by
    // every later one.
    static QTextStream standardInput(stdin);
    return g_input ? *g_input : standardInput;
}

bool CommandInputIsTerminal()
{
    // An injected stream never counts as a terminal. The result is true only when no stream is set
    // and stdin is attached to a terminal.
    return !g_input && isatty(STDIN_FILENO);
}

// Binds output and errors to the process's standard streams; QTextStream flushes on destruction,
// so the output is written when these go out of scope.
int run(const QStringList &arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    return run(arguments, out, err);
}

} // namespace tabulon::cli
