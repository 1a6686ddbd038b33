#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace tabulon {

class Downloader;
class RunControl;
struct Session;

// --- the user box as a list -------------------------------------------------------

// The user box's text as lines: split at every " + ", in order. A name to
// subtract (" - ") stays inside its line, as typed.
QStringList SplitUserList(const QString &list);
// The lines joined again by " + " (empty lines add nothing).
QString JoinUserList(const QStringList &lines);
// Appends name unless a line with that text, letter case ignored, is there.
// True when it was added.
bool AddUserOnce(QStringList &users, const QString &name);
// Sorts ascending, letter case ignored (stable).
void SortUserList(QStringList &users);

// --- guild ----------------------------------------------------------------------

// The guild ID of the guild picker's text: between the first "[" and the
// first "]" when both are there ("My Guild [1234]"), otherwise the text.
QString GuildIdOf(const QString &selectorText);

// The most pages one guild load reads, as a last bound; the load normally
// ends earlier at a page without members or without a new member.
inline constexpr int kGuildMaxPages = 5000;

struct GuildLoadResult
{
    enum class Status {
        Done,    // every page read
        Refused, // no guild given or the folder is unusable: nothing read
        Partial, // a page could not be had: the members so far are kept
        Stopped  // Stop: the members so far are kept
    };
    Status status = Status::Refused;
    QString guildName; // the document's "name", empty when none was seen
    int pages = 0;     // pages read
    int added = 0;     // members added to the list
};

// Adds the members of the guild named by the picker's text to users (a
// member already there, letter case ignored, is not added again). The pages
// go to the geeklists folder as "guild_ID_page_N.xml", each downloaded anew.
// The load goes on with the next page while a page has a "members" element
// that brought at least one new member. When the document names the guild,
// selectorText becomes "NAME [ID]". Messages: "You must specify a guild ID",
// "Can't start, user files cache path is invalid!", "Can't start, Guild data
// not downloaded!". Download errors the engine throws pass through.
GuildLoadResult LoadGuild(Session &session, RunControl &run, Downloader &downloader,
                          QString &selectorText, QStringList &users);

// The guild picker's history: "guild.txt" in the program folder.
QString GuildHistoryFileName(const Session &session);
QStringList LoadGuildHistory(const Session &session);
bool SaveGuildHistory(const Session &session, const QStringList &guilds, QString *error = nullptr);

// --- buddies ----------------------------------------------------------------------

// Adds the names of sUser's geekbuddies to slPara (no duplicate check), read
// from the user document with buddies, downloaded anew into the geeklists
// folder as "geekbuddies_" + the file-safe name + ".xml". A failed download
// or an unusable folder adds nothing (obtained, when given, tells whether
// the document was had). Returns the number of names added. Download errors
// the engine throws pass through.
int LoadBuddies(Session &session, RunControl &run, Downloader &downloader, QStringList &slPara,
                const QString &sUser, bool *obtained = nullptr);

// --- users from votes ----------------------------------------------------------------

// Adds the voters of the games of the game list (slResult) whose votes file
// is in the CSV folder, each once (letter case ignored). Returns how many
// were added.
int UsersFromVotes(const Session &session, QStringList &users);

// --- extended info ----------------------------------------------------------------------

// The header line of "userdata.csv": "username" and the 14 profile fields,
// each in double quotes, joined by ";".
QString UserDataHeader();
// "userdata.csv" in the program folder.
QString UserDataFileName(const Session &session);

struct UserDataResult
{
    enum class Status { Saved, Stopped, Failed };
    Status status = Status::Failed;
    int users = 0;
    QString error; // why the file could not be written
};

// Writes "userdata.csv": the header, then for each non-empty trimmed name
// "NAME";EXTENDED-INFO, the info of UserExtendedInfo (14 empty values when
// the user's document could not be had). Written whole in the system code
// page; a stopped run writes nothing. Download errors the engine throws
// pass through and write nothing.
UserDataResult SaveUserData(Session &session, RunControl &run, Downloader &downloader,
                            const QStringList &users,
                            const std::function<void(const QString &)> &labMess);

} // namespace tabulon
