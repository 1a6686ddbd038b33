// The commands that fill the ID list: from users' collections, a large
// collection's pages, a geeklist and a family.

#include "clicommon.h"
#include "commands.h"
#include "consolerun.h"
#include "lists/collectionloader.h"
#include "lists/geeklistloader.h"
#include "lists/idlistcommands.h"
#include "lists/listaction.h"
#include "site/downloader.h"
#include "site/internet.h"
#include "state/session.h"
#include "state/sessionfile.h"

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace tabulon::cli {

namespace {

// What differs between the list commands: their help texts and the loader
// that runs for the name given.
struct ListLoadCommand
{
    QString description;
    QString nameHelp;
    // Told when the command line does not give exactly one name.
    QString oneNameHelp;
    // Puts the name where the loader reads it, then runs the loader.
    std::function<ListLoadOutcome(Session &, RunControl &, Downloader &, const QString &name)> run;
};

// Loads the program folder's "gamelist.txt", combines the loader's games
// with it by the list action (--action, else the settings' action), and
// saves it back as the window does at its end (not when empty). A stopped or
// failed command writes nothing. With "Auto load games" the game loader
// follows, as the load command.
int runListLoadCommand(const QStringList &arguments, QTextStream &out, QTextStream &err,
                       const ListLoadCommand &command)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(command.description);
    parser.addHelpOption();
    CommonOptions common;
    common.addTo(parser);
    const QCommandLineOption action(u"action"_s,
                                    u"How the games combine with the ID list: Rep, Add, Sub, "
                                    "And, Mis or Mer (default: the settings' list action)."_s,
                                    u"ACTION"_s);
    parser.addOption(action);
    parser.addPositionalArgument(u"name"_s, command.nameHelp);
    if (const auto code = ParseCommandLine(parser, arguments, out, err))
        return *code;
    if (parser.positionalArguments().size() != 1) {
        err << command.oneNameHelp << Qt::endl;
        return 2;
    }

    Session session;
    if (!common.prepare(parser, session, err))
        return 2;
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
        outcome = command.run(session, run, downloader, parser.positionalArguments().first());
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

    // The names go where the window keeps them, so a later load (the one
    // that follows here too) or window sees whose lists these are.
    QString error;
    if (!SaveListSources(session, &error))
        err << "Can't store the list's name in the settings: " << error << Qt::endl;

    // As the window at its end: an empty list leaves the file as it is, so
    // that "Rep" with a mistyped or unreachable user does not wipe it.
    if (session.idList.isEmpty()) {
        out << "ID list: empty; " << GameListFileName(session) << " left as it was" << Qt::endl;
        return outcome.usersFailed > 0 ? 1 : 0;
    }
    if (!SaveGameListFile(session, &error)) {
        err << "Can't write " << GameListFileName(session) << ": " << error << Qt::endl;
        return 1;
    }
    out << "ID list: " << session.idList.size() << " lines in " << GameListFileName(session)
        << Qt::endl;
    if (outcome.autoLoadGames) {
        // The game loader reads the list just written, with the same options.
        // The list's names go along as well, so that a profile given for
        // this run does not put its own user in their place.
        QStringList forwarded = QStringList{u"tabulon-cli load"_s} + common.forwarded(parser);
        const Settings &s = session.settings;
        forwarded << u"--option"_s << u"user="_s + s.user << u"--option"_s
                  << u"large_coll="_s + s.large_coll << u"--option"_s << u"geeklist="_s + s.geeklist
                  << u"--option"_s << u"family="_s + s.family;
        const int loaded = runLoad(forwarded, out, err);
        return loaded != 0 ? loaded : (outcome.usersFailed > 0 ? 1 : 0);
    }
    return outcome.usersFailed > 0 ? 1 : 0;
}

const QString kOneUserName = u"Give one user name (in quotes when it holds blanks)."_s;

// A list command's line on the output once its list is loaded: "Geeklist:
// TITLE [ID]" with the name the loader found.
void nameLoaded(QTextStream &out, const char *label, const QString &entry,
                const ListLoadOutcome &outcome)
{
    if (outcome.status == ListLoadOutcome::Status::Done && outcome.usersFailed == 0)
        out << label << ": " << entry << Qt::endl;
}

} // namespace

int runUser(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    ListLoadCommand command;
    command.description =
        u"Fills the program folder's ID list (gamelist.txt) from users' collections on the "
        "site, selected by the collection-status options. Several users are joined by \" + \" "
        "(added) and \" - \" (removed)."_s;
    command.nameHelp = u"The user name, or several: \"ann + bob - carl\"."_s;
    command.oneNameHelp = kOneUserName;
    command.run = [](Session &session, RunControl &run, Downloader &downloader,
                     const QString &name) {
        session.settings.user = name;
        return CollectionLoader(session, run, downloader).RunLoadUser();
    };
    return runListLoadCommand(arguments, out, err, command);
}

int runLargeCollection(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    ListLoadCommand command;
    command.description =
        u"Fills the program folder's ID list (gamelist.txt) with the board games of a user's "
        "collection, read from the collection's web pages page by page (for collections too "
        "large for the collection service)."_s;
    command.nameHelp = u"The user name."_s;
    command.oneNameHelp = kOneUserName;
    command.run = [](Session &session, RunControl &run, Downloader &downloader,
                     const QString &name) {
        session.settings.large_coll = name;
        return CollectionLoader(session, run, downloader).RunLoadLargeCollection();
    };
    return runListLoadCommand(arguments, out, err, command);
}

int runGeeklist(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    ListLoadCommand command;
    command.description =
        u"Fills the program folder's ID list (gamelist.txt) with the games of a geeklist of the "
        "site, each line carrying the item's text. With --option geeklist_extra=1 the readers' "
        "comments, the thumbs, the auction data and the poster come along."_s;
    command.nameHelp = u"The geeklist's ID, or a picker entry \"TITLE [ID]\"."_s;
    command.oneNameHelp = u"Give one geeklist ID, or \"TITLE [ID]\" in quotes."_s;
    command.run = [&out](Session &session, RunControl &run, Downloader &downloader,
                         const QString &name) {
        session.settings.geeklist = name;
        const ListLoadOutcome outcome = GeeklistLoader(session, run, downloader).RunLoadGeeklist();
        nameLoaded(out, "Geeklist", session.settings.geeklist, outcome);
        return outcome;
    };
    return runListLoadCommand(arguments, out, err, command);
}

int runFamily(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    ListLoadCommand command;
    command.description =
        u"Fills the program folder's ID list (gamelist.txt) with the games of a family of the "
        "site, one ID a line."_s;
    command.nameHelp = u"The family's ID, or a picker entry \"NAME [ID]\"."_s;
    command.oneNameHelp = u"Give one family ID, or \"NAME [ID]\" in quotes."_s;
    command.run = [&out](Session &session, RunControl &run, Downloader &downloader,
                         const QString &name) {
        session.settings.family = name;
        const ListLoadOutcome outcome = GeeklistLoader(session, run, downloader).RunLoadFamily();
        nameLoaded(out, "Family", session.settings.family, outcome);
        return outcome;
    };
    return runListLoadCommand(arguments, out, err, command);
}

} // namespace tabulon::cli
