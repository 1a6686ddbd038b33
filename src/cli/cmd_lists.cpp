#include "listloadcommand.h"

#include "clicommon.h"
#include "commands.h"
#include "consolerun.h"
#include "lists/idlistcommands.h"
#include "lists/listaction.h"
#include "site/downloader.h"
#include "site/internet.h"
#include "state/session.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace tabulon::cli {

int runListLoadCommand(const QStringList &arguments, QTextStream &out, QTextStream &err,
                       const ListLoadCommand &command)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(command.description);
    parser.addHelpOption();
    CommonOptions common;
    common.addTo(parser);
    const QCommandLineOption airplane(u"airplane"_s,
                                      u"Works from the caches only, without the network."_s);
    const QCommandLineOption action(u"action"_s,
                                    u"How the games combine with the ID list: Rep, Add, Sub, "
                                    "And, Mis or Mer (default: the settings' list action)."_s,
                                    u"ACTION"_s);
    parser.addOption(airplane);
    parser.addOption(action);
    parser.addPositionalArgument(u"name"_s, command.nameHelp);
    if (const auto code = ParseCommandLine(parser, arguments, out, err))
        return *code;
    if (parser.positionalArguments().size() != 1) {
        if (!command.oneNameHelp.isEmpty())
            err << command.oneNameHelp << Qt::endl;
        else
            err << "Give one user name (in quotes when it holds blanks)." << Qt::endl;
        return 2;
    }

    Session session;
    if (!common.prepare(parser, session, err))
        return 2;
    if (parser.isSet(airplane))
        session.settings.airplane_mode = true;
    if (parser.isSet(action)) {
        ListAction chosen = ListAction::Rep;
        if (!ParseListAction(parser.value(action), &chosen)) {
            err << "Unknown list action: " << parser.value(action)
                << " (one of Rep, Add, Sub, And, Mis, Mer)" << Qt::endl;
            return 2;
        }
        session.settings.action = chosen;
    }
    session.idList = LoadGameListFile(session);

    ListLoadOutcome outcome;
    {
        ConsoleRunControl run(err);
        // Airplane mode never builds the network engine at all.
        OfflineDownloader offline;
        std::unique_ptr<TDMInternet> internet;
        if (!session.settings.airplane_mode)
            internet = std::make_unique<TDMInternet>(DownloadContextOf(session), run);
        Downloader &downloader = internet ? static_cast<Downloader &>(*internet) : offline;
        const QString name = parser.positionalArguments().first();
        if (command.runOther) {
            outcome = command.runOther(session, run, downloader, name);
        } else {
            CollectionLoader loader(session, run, downloader);
            outcome = command.run(loader, session, name);
        }
    }
    switch (outcome.status) {
    case ListLoadOutcome::Status::Refused:
        return 1; // the reason is already on the error stream
    case ListLoadOutcome::Status::Failed:
        err << "Nothing was written." << Qt::endl;
        return 1;
    case ListLoadOutcome::Status::Stopped:
        err << "Stopped: nothing was written." << Qt::endl;
        return 130;
    case ListLoadOutcome::Status::Done:
        break;
    }

    // As the window at its end: an empty list leaves the file as it is, so
    // that "Rep" with a mistyped or unreachable user does not wipe it.
    if (session.idList.isEmpty()) {
        out << "ID list: empty; " << GameListFileName(session) << " left as it was" << Qt::endl;
        return outcome.usersFailed > 0 ? 1 : 0;
    }
    QString error;
    if (!SaveGameListFile(session, &error)) {
        err << "Can't write " << GameListFileName(session) << ": " << error << Qt::endl;
        return 1;
    }
    out << "ID list: " << session.idList.size() << " lines in " << GameListFileName(session)
        << Qt::endl;
    if (outcome.autoLoadGames) {
        // The game loader reads the list just written, with the same options.
        QStringList forwarded{arguments.value(0)};
        for (const QCommandLineOption *o : {&common.home, &common.profile}) {
            if (parser.isSet(*o))
                forwarded << u"--"_s + o->names().first() << parser.value(*o);
        }
        for (const QString &value : parser.values(common.option))
            forwarded << u"--option"_s << value;
        if (parser.isSet(airplane))
            forwarded << u"--airplane"_s;
        const int loaded = runLoad(forwarded, out, err);
        return loaded != 0 ? loaded : (outcome.usersFailed > 0 ? 1 : 0);
    }
    return outcome.usersFailed > 0 ? 1 : 0;
}

} // namespace tabulon::cli
