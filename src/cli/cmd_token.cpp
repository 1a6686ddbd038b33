// "token set|clear|status": the site's API token in the system keychain,
// without another tool. The token is read from standard input only, never
// from an argument (arguments show in the process list and the shell's
// history), and is never shown.

#include "cli.h"
#include "clicommon.h"
#include "commands.h"
#include "site/token.h"

#include <termios.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace tabulon::cli {

namespace {

// Reads one line; on a terminal the typing is not echoed.
QString readSecretLine(QTextStream &err)
{
    const bool terminal = CommandInputIsTerminal();
    termios saved{};
    if (terminal) {
        err << "API token (not shown): " << Qt::flush;
        // Echo is turned off only when the current attributes could be read, because those same
        // attributes are what restores it after the read.
        if (tcgetattr(STDIN_FILENO, &saved) == 0) {
            termios quiet = saved;
            // Only ECHO is cleared; canonical input stays on, so the read still ends when Enter is
            // pressed.
            quiet.c_lflag &= ~tcflag_t(ECHO);
            tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
        }
    }
    // The token comes from CommandInput, never from the argument list, so it does not appear in
    // the process's arguments.
    const QString line = CommandInput().readLine();
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        // Adds the newline that the unechoed Enter did not show, so the next message starts on its
        // own line.
        err << Qt::endl;
    }
    return line;
}

} // namespace

int runToken(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"The site's API token. 'token set' reads it from standard input (one line) and "
        "stores it in the system keychain; 'token clear' removes it from there; 'token "
        "status' says where the token of a run would come from (the environment variable "
        "TABULON_API_TOKEN comes first), without showing it."_s);
    parser.addHelpOption();
    CommonOptions common;
    common.addTo(parser);
    parser.addPositionalArgument(u"action"_s, u"set, clear or status"_s);
    if (const auto code = ParseCommandLine(parser, arguments, out, err))
        return *code;
    Session session;
    if (!common.prepare(parser, session, err))
        return 2;
    const QStringList rest = parser.positionalArguments();
    const QString action = rest.value(0);
    // value(0) yields an empty string when no positional argument was given, so a missing action
    // fails the same test as an unknown one and exits 2.
    if (rest.size() != 1 || (action != u"set" && action != u"clear" && action != u"status")) {
        err << "Give one of: token set, token clear, token status (the token itself comes on "
               "standard input, never as an argument)."
            << Qt::endl;
        return 2;
    }

    QString error;
    if (action == u"set") {
        // The line is handed over as read, empty or not; any refusal comes back through error and
        // exits 1.
        if (!StoreApiToken(readSecretLine(err), &error)) {
            err << "The token was not stored: " << error << Qt::endl;
            return 1;
        }
        out << "API token stored in the keychain." << Qt::endl;
        // The keychain write succeeded, but the environment variable still takes precedence, so
        // this is only a warning on err and the exit stays 0.
        if (ApiTokenSource() == TokenSource::Environment)
            err << "The environment variable " << QString::fromUtf16(kTokenVariable)
                << " is set and comes first." << Qt::endl;
        return 0;
    }
    if (action == u"clear") {
        if (!ClearApiToken(&error)) {
            err << "The token was not removed: " << error << Qt::endl;
            return 1;
        }
        out << "API token removed from the keychain." << Qt::endl;
        return 0;
    }
    // Only status is left here, because the check above admits just the three actions.
    out << "API token: " << TokenSourceText(ApiTokenSource()) << Qt::endl;
    return 0;
}

} // namespace tabulon::cli
