/*
 * Builds and maintains the user box's list of names and fills it from several sources: a guild's
 * member pages, a user's geekbuddies and the votes files of games in the game list. Splitting and
 * joining use " + ", and duplicates are refused without regard to letter case. The guild and buddy
 * loads fetch each XML document through fetchFresh, clean the file, parse it with pugixml and pass
 * every name through siteName before adding it. SaveUserData calls UserExtendedInfo once per name
 * and writes userdata.csv in one atomic write. LoadGuild and SaveUserData mark the run in progress
 * and clear it through a scope guard on every exit.
 */
#include "lists/users.h"

#include "common/commatext.h"
#include "common/entities.h"
#include "common/paths.h"
#include "common/runcontrol.h"
#include "common/textfile.h"
#include "common/textutil.h"
#include "loader/sidetext.h"
#include "loader/userinfo.h"
#include "site/cache.h"
#include "site/downloader.h"
#include "site/endpoints.h"
#include "site/xmldocument.h"
#include "state/session.h"

#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tabulon {

namespace {

// Spaces are part of the separator, so "a+b" stays one line while "a + b" splits into two.
const QString kUserSeparator = u" + "_s;

// A name taken from a cleaned download: its ampersands and entities back,
// and nothing that would break a line of the lists it goes into.
QString siteName(const pugi::xml_attribute &attribute)
{
    // The value is decoded first and made line-safe second, so an entity that decodes to a line
    // break is still caught; trimming comes last.
    return side::LineSafe(DecodeDoubleEscaped(QString::fromUtf8(attribute.value()))).trimmed();
}

// A page or document the site may first have to prepare; false when it
// could not be had (or Stop was pressed meanwhile).
bool fetchFresh(Session &session, RunControl &run, Downloader &downloader, const QString &url,
                const QString &file, const QString &scheduledText)
{
    // The lambda only updates the status line while the site prepares the document; success or
    // failure is decided by WaitForScheduledDocument alone.
    return WaitForScheduledDocument(run, downloader, session.settings, url, file, false,
                                    [&] { run.setStatus(StatusField::Current, scheduledText); });
}

} // namespace

QStringList SplitUserList(const QString &list)
{
    // Without this check, splitting "" would give one empty line instead of an empty list.
    if (list.isEmpty())
        return {};
    return list.split(kUserSeparator);
}

// Empty lines are skipped before the separator is added, so {"a", "", "b"} becomes "a + b" with no
// doubled separator.
QString JoinUserList(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines) {
        if (line.isEmpty())
            continue;
        if (!text.isEmpty())
            text += kUserSeparator;
        text += line;
    }
    return text;
}

// The lookup is a linear scan, so adding n names one by one costs O(n²) comparisons. "Alice" is
// refused when "alice" is already in the list.
bool AddUserOnce(QStringList &users, const QString &name)
{
    if (users.contains(name, Qt::CaseInsensitive))
        return false;
    users.append(name);
    return true;
}

// Being stable, names that differ only in letter case (such as "bob" and "Bob") keep their
// existing order.
void SortUserList(QStringList &users)
{
    std::stable_sort(users.begin(), users.end(), [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
}

// "My Guild [1234]" gives "1234". "[ ]" gives an empty ID, which LoadGuild refuses. When "]" comes
// before "[", the whole trimmed text is used.
QString GuildIdOf(const QString &selectorText)
{
    const qsizetype open = selectorText.indexOf(u'[');
    const qsizetype close = selectorText.indexOf(u']');
    if (open >= 0 && close > open)
        return selectorText.mid(open + 1, close - open - 1).trimmed();
    return selectorText.trimmed();
}

// The status starts as Refused and becomes Done only after the input checks pass. From then on,
// every break out of the loop either keeps Done or downgrades it to Partial or Stopped, and
// members read so far stay in users.
GuildLoadResult LoadGuild(Session &session, RunControl &run, Downloader &downloader,
                          QString &selectorText, QStringList &users)
{
    const Settings &s = session.settings;
    GuildLoadResult result;
    const QString id = GuildIdOf(selectorText);
    // A blank picker and a bracket pair with nothing inside are both refused before anything is
    // touched.
    if (selectorText.trimmed().isEmpty() || id.isEmpty()) {
        run.message(u"You must specify a guild ID"_s);
        return result;
    }
    const QString folder = s.dataFolder(s.geeklistspath);
    result.status = GuildLoadResult::Status::Done;
    // Stop ends the load between pages and during the site's waits.
    run.setInProgress(true);
    const auto done = qScopeGuard([&run] {
        run.setStatus(StatusField::Current, QString());
        run.setInProgress(false);
    });
    for (int page = 1; page <= kGuildMaxPages; ++page) {
        // The folder is checked again on each page. A failure on page 1 means nothing was read
        // (Refused); on a later page, the earlier pages' members are kept (Partial).
        if (!EnsureFolder(folder)) {
            run.message(u"Can't start, user files cache path is invalid!"_s);
            result.status =
                page == 1 ? GuildLoadResult::Status::Refused : GuildLoadResult::Status::Partial;
            break;
        }
        run.setStatus(StatusField::Current,
                      u"Loading guild "_s + id + u", page "_s + QString::number(page) + u"..."_s);
        // The ID passes through FileSafeName for the file name and through UrlQueryValue for the
        // address, so one raw ID serves both without clashing.
        const QString file = folder + u"guild_"_s + FileSafeName(id) + u"_page_"_s +
                             QString::number(page) + u".xml"_s;
        const QString url = GuildMembersUrl(session.site, UrlQueryValue(id), page);
        if (!fetchFresh(session, run, downloader, url, file,
                        u"Data for guild "_s + id +
                            u" are scheduled for download from BGG, please wait..."_s)) {
            // fetchFresh returning false while the run is no longer in progress means Stop was
            // pressed, which is not reported as a download error.
            if (!run.inProgress()) {
                result.status = GuildLoadResult::Status::Stopped;
            } else {
                run.message(u"Can't start, Guild data not downloaded!"_s);
                result.status = GuildLoadResult::Status::Partial;
            }
            break;
        }
        // The page is cleaned in place before parsing; the same file name is reused on every load
        // of that guild and page.
        CleanDownloadedFile(file, s.save_unicode, false, QDateTime());
        pugi::xml_document doc;
        LoadXmlInto(doc, file);
        const pugi::xml_node root = doc.document_element();
        // Each page may carry the guild's name; the last non-empty one read wins.
        if (const pugi::xml_attribute name = root.attribute("name"))
            result.guildName = siteName(name);
        bool hadMembers = false;
        int addedHere = 0;
        for (pugi::xml_node members : root.children("members")) {
            hadMembers = true;
            for (pugi::xml_node member : members.children("member")) {
                const pugi::xml_attribute name = member.attribute("name");
                if (!name)
                    continue;
                const QString text = siteName(name);
                // addedHere counts only names that are new to the list, which is what the stop
                // rule below relies on.
                if (!text.isEmpty() && AddUserOnce(users, text))
                    ++addedHere;
            }
        }
        // The final page that ends the load (empty, or only repeats) is still counted. For
        // example, a guild with two real pages whose third page repeats page 2 reports pages = 3.
        ++result.pages;
        result.added += addedHere;
        // Letting the event loop run between pages is what allows a Stop press to be seen at the
        // next fetch.
        run.processEvents();
        // The site answers the page after the last one too, with an empty
        // "members" element or the last page again: either ends the load.
        if (!hadMembers || addedHere == 0)
            break;
    }
    // When no page named the guild, the picker text is left exactly as the user typed it.
    if (!result.guildName.isEmpty())
        selectorText = result.guildName + u" ["_s + id + u']';
    return result;
}

QString GuildHistoryFileName(const Session &session)
{
    return session.programFolder + u"guild.txt"_s;
}

QStringList LoadGuildHistory(const Session &session)
{
    return LoadTextFile(GuildHistoryFileName(session));
}

bool SaveGuildHistory(const Session &session, const QStringList &guilds, QString *error)
{
    return SaveTextFile(guilds, GuildHistoryFileName(session), session.settings.save_unicode,
                        error);
}

// The status line is cleared right after the fetch whatever its outcome. The count returned is the
// number of names appended, including any that were already in slPara.
int LoadBuddies(Session &session, RunControl &run, Downloader &downloader, QStringList &slPara,
                const QString &sUser, bool *obtained)
{
    const Settings &s = session.settings;
    // obtained is reset first so that every early return reports false.
    if (obtained)
        *obtained = false;
    const QString folder = s.dataFolder(s.geeklistspath);
    if (sUser.trimmed().isEmpty() || !EnsureFolder(folder))
        return 0;
    const QString file = folder + u"geekbuddies_"_s + FileSafeName(sUser) + u".xml"_s;
    const QString url = UserUrl(session.site, UrlQueryValue(sUser), true);
    run.setStatus(StatusField::Current, u"Loading geekbuddies of "_s + sUser + u"..."_s);
    const bool had = fetchFresh(session, run, downloader, url, file,
                                u"Data for "_s + sUser +
                                    u" are scheduled for download from BGG, please wait..."_s);
    run.setStatus(StatusField::Current, QString());
    if (!had)
        return 0;
    if (obtained)
        *obtained = true;
    CleanDownloadedFile(file, s.save_unicode, false, QDateTime());
    pugi::xml_document doc;
    LoadXmlInto(doc, file);
    int added = 0;
    // Only element children of each "buddies" element that carry a "name" attribute are read; text
    // and other nodes in between are skipped.
    for (pugi::xml_node buddies : doc.document_element().children("buddies")) {
        for (pugi::xml_node buddy : buddies.children()) {
            const pugi::xml_attribute name = buddy.attribute("name");
            if (buddy.type() != pugi::node_element || !name)
                continue;
            const QString text = siteName(name);
            if (text.isEmpty())
                continue;
            slPara.append(text);
            ++added;
        }
    }
    return added;
}

// The game list is read from index 1 on. A line whose first comma item is not a positive integer,
// or whose votes file does not exist, adds nothing.
int UsersFromVotes(const Session &session, QStringList &users)
{
    const QString folder = session.settings.dataFolder(session.settings.csvpath);
    int added = 0;
    for (qsizetype i = 1; i < session.slResult.size(); ++i) {
        const std::optional<int> id = ParseInteger(FirstCommaItem(session.slResult[i]));
        if (!id || *id <= 0)
            continue;
        // The votes file name uses the padded form of the ID, so game 42 is looked up under
        // PaddedId(42), not under "42".
        const QString file = folder + u"votes_"_s + PaddedId(qint64(*id)) + u".csv"_s;
        if (!QFileInfo::exists(file))
            continue;
        const QStringList lines = LoadTextFile(file);
        for (qsizetype k = 1; k < lines.size(); ++k) {
            const QString name = SplitDelimitedText(lines[k], u';').value(0);
            if (!name.isEmpty() && AddUserOnce(users, name))
                ++added;
        }
    }
    return added;
}

// Each field name is quoted with no escaping, and the header has one column more than
// UserExtendedFields.
QString UserDataHeader()
{
    QString header = u"\"username\""_s;
    for (const QString &field : UserExtendedFields())
        header += u";\""_s + field + u'"';
    return header;
}

QString UserDataFileName(const Session &session)
{
    return session.programFolder + u"userdata.csv"_s;
}

// Every line is built in memory and written once at the end, so a stop or a thrown download error
// leaves any earlier userdata.csv unchanged. A failed write returns Failed with the writer's error
// text.
UserDataResult SaveUserData(Session &session, RunControl &run, Downloader &downloader,
                            const QStringList &users,
                            const std::function<void(const QString &)> &labMess)
{
    UserDataResult result;
    run.setInProgress(true);
    // However the run ends, Stop has nothing left to stop.
    const auto done = qScopeGuard([&run] { run.setInProgress(false); });
    // One quoted empty value per extended field, so a blank line has as many columns as the
    // header.
    QStringList empty;
    for (qsizetype i = 0; i < UserExtendedFields().size(); ++i)
        empty.append(u"\"\""_s);
    QStringList lines{UserDataHeader()};
    for (const QString &line : users) {
        const QString name = line.trimmed();
        if (name.isEmpty())
            continue;
        // Stop is checked before each user's download and again after it, so a press during a long
        // fetch ends the run without that user's line.
        run.processEvents();
        if (!run.inProgress()) {
            result.status = UserDataResult::Status::Stopped;
            return result;
        }
        QString info = UserExtendedInfo(session, run, downloader, name, labMess);
        if (!run.inProgress()) {
            result.status = UserDataResult::Status::Stopped;
            return result;
        }
        // A user whose document could not be had still gets a whole line.
        if (info.isEmpty())
            info = empty.join(u';');
        // The name goes between quotes that nothing escapes.
        lines.append(QuotedForm(name) + u';' + info);
        ++result.users;
    }
    // The lines are encoded in the system code page before the atomic write.
    if (!WriteFileAtomic(UserDataFileName(session), EncodeLinesCodePage(lines), &result.error))
        return result;
    result.status = UserDataResult::Status::Saved;
    return result;
}

} // namespace tabulon
