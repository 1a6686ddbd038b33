// "users guild|buddies|info": the user lists of "Edit users" without the
// window: a guild's members, a user's geekbuddies, and the listed users'
// profiles written to userdata.csv.

#include "clicommon.h"
#include "commands.h"
#include "consolerun.h"
#include "lists/users.h"
#include "site/xmldocument.h"
#include "state/session.h"

using namespace Qt::StringLiterals;

namespace tabulon::cli {

namespace {

// Exit codes: 1 when refused and 130 when stopped, both without printing. A partial load prints
// the members it got but still returns 1, and only a complete load returns 0.
int guild(Session &session, RunControl &run, Downloader &downloader, const QString &id,
          QTextStream &out)
{
    QString selector = id;
    QStringList users;
    const GuildLoadResult result = LoadGuild(session, run, downloader, selector, users);
    switch (result.status) {
    case GuildLoadResult::Status::Refused:
        return 1;
    case GuildLoadResult::Status::Stopped:
        return 130;
    case GuildLoadResult::Status::Done:
    case GuildLoadResult::Status::Partial:
        break;
    }
    for (const QString &user : std::as_const(users))
        out << user << Qt::endl;
    return result.status == GuildLoadResult::Status::Done ? 0 : 1;
}

int buddies(Session &session, RunControl &run, Downloader &downloader, const QString &name,
            QTextStream &out, QTextStream &err)
{
    QStringList users;
    bool obtained = false;
    // The flag is raised before LoadBuddies; ConsoleRunControl reports it as off once Ctrl+C was
    // pressed, so a false reading afterwards means a stop and gives 130.
    run.setInProgress(true);
    LoadBuddies(session, run, downloader, users, name, &obtained);
    if (!run.inProgress())
        return 130;
    run.setInProgress(false);
    // Without the site's data nothing is printed, even though users may be empty or partly filled.
    if (!obtained) {
        err << "Can't start, BGG user data not downloaded" << Qt::endl;
        return 1;
    }
    for (const QString &user : std::as_const(users))
        out << user << Qt::endl;
    return 0;
}

// The callback sends SaveUserData's status texts to the Current label, which ConsoleRunControl
// prints on err at most every 500 ms and never when empty.
int info(Session &session, RunControl &run, Downloader &downloader, const QStringList &names,
         QTextStream &out, QTextStream &err)
{
    const UserDataResult result =
        SaveUserData(session, run, downloader, names,
                     [&run](const QString &text) { run.setStatus(StatusField::Current, text); });
    switch (result.status) {
    case UserDataResult::Status::Stopped:
        err << "Stopped: nothing was written." << Qt::endl;
        return 130;
    case UserDataResult::Status::Failed:
        err << "Can't write " << UserDataFileName(session) << ": " << result.error << Qt::endl;
        return 1;
    case UserDataResult::Status::Saved:
        break;
    }
    // Singular only for exactly one: 1 prints "1 user", while 0 or 2 print "0 users" or "2 users".
    out << "Wrote " << result.users << (result.users == 1 ? " user" : " users") << " to "
        << UserDataFileName(session) << Qt::endl;
    return 0;
}

} // namespace

int runUsers(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Users as \"Edit users\" finds them. 'users guild ID' prints the members of a guild "
        "and 'users buddies NAME' the geekbuddies of a user, one name a line; 'users info "
        "NAME...' writes the users' profile fields to userdata.csv in the program folder."_s);
    parser.addHelpOption();
    CommonOptions common;
    common.addTo(parser);
    parser.addPositionalArgument(u"action"_s, u"guild, buddies or info"_s);
    parser.addPositionalArgument(u"names"_s, u"The guild ID, or the user names."_s, u"NAME..."_s);
    if (const auto code = ParseCommandLine(parser, arguments, out, err))
        return *code;
    const QStringList rest = parser.positionalArguments();
    const QString action = rest.value(0);
    // Guild and buddies need exactly one name, and info needs at least one. For example, "users
    // info" alone, "users guild 1 2" and "users foo x" all exit 2.
    const bool oneName = action == u"guild" || action == u"buddies";
    if ((oneName && rest.size() != 2) || (action == u"info" && rest.size() < 2) ||
        (!oneName && action != u"info")) {
        err << "Give one of: users guild ID, users buddies NAME, users info NAME... (a name "
               "with blanks in quotes)."
            << Qt::endl;
        return 2;
    }
    Session session;
    if (!common.prepare(parser, session, err))
        return 2;

    ConsoleRunControl run(err);
    CommandDownloader downloader(session, run);
    try {
        if (action == u"guild")
            return guild(session, run, downloader.get(), rest[1], out);
        if (action == u"buddies")
            return buddies(session, run, downloader.get(), rest[1], out, err);
        // mid(1) drops the action word and passes every name after it, in the order given.
        return info(session, run, downloader.get(), rest.mid(1), out, err);
    } catch (const DownloadError &error) {
        err << error.message() << Qt::endl;
    } catch (const XmlLoadError &error) {
        err << error.message() << Qt::endl;
    }
    return 1;
}

} // namespace tabulon::cli
