/*
 * Builds the requests and cache file names of the plays pages of a game or a user, and walks those
 * pages with WalkPages using the common setup from playsWalk. Each walk's read callback parses the
 * cached page through TDMXML and fills a PageRead with the page's total and whether it held any
 * play. DownloadPlaysCount reads only the first page's total. DownloadPlaysDetail sums quantities
 * per logging user and per date, files player records into session.slPlayStats and, unless
 * stopped, writes two summary CSVs through SideFiles. DownloadUserPlays files per-player records
 * into session.slPlayStatU.
 */
#include "loader/plays.h"

#include "common/paths.h"
#include "common/playstat.h"
#include "common/runcontrol.h"
#include "common/textfile.h"
#include "common/textutil.h"
#include "loader/pagewalk.h"
#include "loader/sidefiles.h"
#include "loader/sidetext.h"
#include "site/cachenames.h"
#include "site/endpoints.h"
#include "site/xmldocument.h"
#include "state/session.h"

#include <QHash>
#include <QMap>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tabulon {

using side::attr;
using side::FileText;
using side::IntAttr;

QString PlaysDateQuery(const Settings &settings)
{
    if (!settings.date_range)
        return QString();
    return u"&mindate="_s + settings.date_start.toString(u"yyyy-MM-dd"_s) + u"&maxdate="_s +
           settings.date_end.toString(u"yyyy-MM-dd"_s);
}

// Kept in step with PlaysDateQuery so that pages fetched under different date ranges get different
// cache names instead of sharing one file.
QString PlaysDateFileSuffix(const Settings &settings)
{
    if (!settings.date_range)
        return QString();
    return u"_D"_s + settings.date_start.toString(u"yyyyMMdd"_s) + u'-' +
           settings.date_end.toString(u"yyyyMMdd"_s);
}

QString GamePlaysPageUrl(const Session &session, qint64 id, int page)
{
    return GamePlaysUrl(session.site, id, page) + PlaysDateQuery(session.settings);
}

// With the range off, id 13 and page 1 give the cache folder + PaddedId(13) + "_P" + PaddedId(1) +
// ".xml".
QString GamePlaysPageFile(const Settings &settings, qint64 id, int page)
{
    return CacheFolder(settings.xmlpath) + PaddedId(id) + PlaysDateFileSuffix(settings) + u"_P"_s +
           PaddedId(qint64(page)) + u".xml"_s;
}

QString UserPlaysPageUrl(const Session &session, const QString &user, int page)
{
    // The user name is escaped for the query by UrlQueryValue, while the cache name uses
    // FileSafeName.
    return UserPlaysUrl(session.site, UrlQueryValue(user), page) + PlaysDateQuery(session.settings);
}

QString UserPlaysPageFile(const Settings &settings, const QString &user, int page)
{
    return CacheFolder(settings.xmlpath) + FileSafeName(user) + PlaysDateFileSuffix(settings) +
           u"_P"_s + PaddedId(qint64(page)) + u".xml"_s;
}

// With plays_cap 100: "3" gives 3, while "0", "-2", "abc" and "250" each give 1.
int PlayQuantity(const QString &text, int playsCap)
{
    const std::optional<int> quantity = ParseInteger(text);
    // Below 1 is no play the site would log; counting it would take plays
    // away from the totals.
    if (!quantity || *quantity < 1 || *quantity > playsCap)
        return 1;
    return *quantity;
}

namespace {

// Counts element children only, so text or comment nodes inside players are not taken for players;
// a null node gives 0.
int elementCount(pugi::xml_node node)
{
    int count = 0;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        count += child.type() == pugi::node_element ? 1 : 0;
    return count;
}

// The plays pages of a game or a user: the percentage rounded.
PageWalk playsWalk()
{
    PageWalk walk;
    walk.progressText = u"Download plays: "_s;
    walk.roundPercent = true;
    walk.documentRoot = "plays";
    return walk;
}

// True only when every named attribute exists; an attribute with an empty value still counts as
// present.
bool hasAll(pugi::xml_node node, std::initializer_list<const char *> names)
{
    for (const char *name : names)
        if (!node.attribute(name))
            return false;
    return true;
}

} // namespace

qint64 DownloadPlaysCount(Session &session, RunControl &run, Downloader &downloader, qint64 id)
{
    TDMXML xml(run, downloader);
    qint64 total = 0;
    PageWalk walk = playsWalk();
    walk.url = [&](int page) -> QString { return GamePlaysPageUrl(session, id, page); };
    walk.file = [&](int page) -> QString { return GamePlaysPageFile(session.settings, id, page); };
    walk.read = [&](const QString &file, const QString &, int) {
        // A missing or negative total becomes 0.
        total = qMax(0, IntegerOr(attr(xml.GetZeroNode(file), "total"), 0));
        return PageRead{}; // the first page is all it takes
    };
    WalkPages(session, run, downloader, walk);
    return total;
}

PlaysDetail DownloadPlaysDetail(Session &session, RunControl &run, Downloader &downloader,
                                SideFiles &files, qint64 id)
{
    const Settings &s = session.settings;
    const SubstitutionList *subst = &session.substitutions;
    const QString padded = PaddedId(id);
    PlaysDetail detail;
    QHash<QString, TObjectInteger> perUser; // by user ID
    QList<QString> userOrder;               // user IDs as first met
    QMap<QString, TObjectInteger> perDate;  // ascending dates
    QHash<QString, QString> names;          // user ID -> first user name met

    TDMXML xml(run, downloader);
    PageWalk walk = playsWalk();
    walk.url = [&](int page) -> QString { return GamePlaysPageUrl(session, id, page); };
    walk.file = [&](int page) -> QString { return GamePlaysPageFile(s, id, page); };
    walk.read = [&](const QString &file, const QString &, int) {
        PageRead read;
        const pugi::xml_node root = xml.GetZeroNode(file);
        read.total = IntegerOr(attr(root, "total"), 0);
        // A play adds to the totals only when it has both id and userid; its player records are
        // filed either way.
        for (pugi::xml_node play : root.children("play")) {
            read.items = true;
            const QString playId = attr(play, "id");
            // Read before the id check because the fallback record below needs the date too.
            const QString date = side::PlainFileText(attr(play, "date"));
            if (play.attribute("id") && play.attribute("userid")) {
                const int quantity = PlayQuantity(attr(play, "quantity"), s.plays_cap);
                detail.plays += quantity;
                const QString userId = attr(play, "userid");
                // New users are appended to userOrder on first sight, which becomes the starting
                // order for the stable sort below.
                auto user = perUser.find(userId);
                if (user == perUser.end()) {
                    user = perUser.insert(userId, TObjectInteger());
                    userOrder.append(userId);
                }
                user->IncVal(quantity);
                // operator[] creates a zero counter for a new date; the QMap then yields dates in
                // ascending text order.
                perDate[date].IncVal(quantity);
            }

            const pugi::xml_node players = play.child("players");
            const int listed = elementCount(players);
            bool recorded = false;
            for (pugi::xml_node player : players.children("player")) {
                if (!hasAll(player, {"userid", "username"}))
                    continue;
                const QString userId = attr(player, "userid");
                // The first user name met for an ID wins, taken from any player with userid and
                // username, even one that files no record.
                if (!names.contains(userId))
                    names.insert(userId, FileText(player, "username", subst));
                if (!hasAll(player, {"name", "win", "new", "color", "score"}))
                    continue;
                PlayStatEntry entry{padded, {}};
                TObjectPlayStat &r = entry.stat;
                r.PlayID = FileText(playId);
                r.UserID = FileText(userId);
                r.Username = FileText(player, "username", subst);
                r.Name = FileText(player, "name", subst);
                r.Win = IntAttr(player, "win");
                r.New = IntAttr(player, "new");
                r.Score = IntAttr(player, "score");
                r.Color = FileText(player, "color", subst);
                // Players is the number of element children of players, including entries skipped
                // for missing attributes.
                r.Players = listed;
                r.Date = date;
                session.slPlayStats.append(std::move(entry));
                recorded = true;
            }
            // A play with no complete player still leaves one record holding only PlayID, the
            // logger's UserID and Date.
            if (!recorded) {
                PlayStatEntry entry{padded, {}};
                entry.stat.PlayID = FileText(playId);
                entry.stat.UserID = FileText(play, "userid");
                entry.stat.Date = date;
                session.slPlayStats.append(std::move(entry));
            }
        }
        return read;
    };
    // On Stop no file is written; detail then holds the quantities summed so far, and unique stays
    // 0.
    if (WalkPages(session, run, downloader, walk) == WalkEnd::Stopped) {
        detail.stopped = true;
        return detail;
    }
    // Counts logging users only; players named in plays who logged nothing are not included.
    detail.unique = int(perUser.size());

    struct Row
    {
        QString name;
        qint32 count;
    };
    QList<Row> rows;
    rows.reserve(userOrder.size());
    for (const QString &userId : std::as_const(userOrder)) {
        const QString name = names.value(userId);
        // A logging user that no player entry named is listed under the user ID instead.
        rows.append({name.isEmpty() ? FileText(userId) : name, perUser.value(userId).Number});
    }
    // Counts {bob 5, Amy 5, carl 7} give carl 7, bob 5, Amy 5: more plays first, then names
    // descending ignoring case; names equal ignoring case keep first-met order.
    std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
        if (a.count != b.count)
            return a.count > b.count;
        return QString::compare(a.name, b.name, Qt::CaseInsensitive) > 0;
    });
    QStringList users{u"User;Plays"_s};
    users.reserve(rows.size() + 1);
    for (const Row &row : std::as_const(rows))
        users.append(u'"' + row.name + u"\";"_s + QString::number(row.count));
    QStringList dates{u"Date;Plays"_s};
    dates.reserve(perDate.size() + 1);
    for (auto it = perDate.cbegin(); it != perDate.cend(); ++it)
        dates.append(it.key() + u';' + it.value().NumToString());

    // Both summaries are written only after a walk that was not stopped, in the encoding chosen by
    // save_unicode.
    files.write(u"plays_"_s + padded + u".csv"_s, EncodeLines(users, s.save_unicode));
    files.write(u"playd_"_s + padded + u".csv"_s, EncodeLines(dates, s.save_unicode));
    return detail;
}

bool DownloadUserPlays(Session &session, RunControl &run, Downloader &downloader,
                       const QString &user)
{
    const Settings &s = session.settings;
    const SubstitutionList *subst = &session.substitutions;
    TDMXML xml(run, downloader);
    PageWalk walk = playsWalk();
    walk.url = [&](int page) -> QString { return UserPlaysPageUrl(session, user, page); };
    walk.file = [&](int page) -> QString { return UserPlaysPageFile(s, user, page); };
    walk.read = [&](const QString &file, const QString &, int) {
        PageRead read;
        const pugi::xml_node root = xml.GetZeroNode(file);
        read.total = IntegerOr(attr(root, "total"), 0);
        for (pugi::xml_node play : root.children("play")) {
            read.items = true;
            // A play without id leaves no record at all, not even the fallback one.
            if (!play.attribute("id"))
                continue;
            // base carries the play-level fields that are copied into every record this play
            // files.
            TObjectPlayStat base;
            base.PlayID = FileText(play, "id");
            base.Date = side::PlainFileText(attr(play, "date"));
            base.Qty = PlayQuantity(attr(play, "quantity"), s.plays_cap);
            base.Length = IntAttr(play, "length");
            base.Incomplete = IntAttr(play, "incomplete");
            base.NoWinStats = IntAttr(play, "nowinstats");
            base.Location = FileText(play, "location", subst);
            const pugi::xml_node item = play.child("item");
            base.Gamename = FileText(item, "name", subst);
            base.GameID = FileText(item, "objectid");
            // The site puts the comments beside the item, not in it.
            pugi::xml_node comments = play.child("comments");
            // When the play has no comments child, the one inside item is used; a missing one in
            // both places gives empty text.
            if (!comments)
                comments = item.child("comments");
            base.Comments = FileText(TDMXML::text(comments));
            const pugi::xml_node players = play.child("players");
            const int listed = elementCount(players);

            bool recorded = false;
            for (pugi::xml_node player : players.children("player")) {
                if (!hasAll(player, {"userid", "username", "name", "startposition", "color",
                                     "score", "new", "rating", "win"}))
                    continue;
                // Records are filed under GameID as the site gives it, not under a padded ID as in
                // DownloadPlaysDetail.
                PlayStatEntry entry{base.GameID, base};
                TObjectPlayStat &r = entry.stat;
                r.Username = FileText(player, "username", subst);
                // Here the user ID passes through the substitution list as well, which
                // DownloadPlaysDetail does not do.
                r.UserID = FileText(player, "userid", subst);
                r.Name = FileText(player, "name", subst);
                r.StartPos = FileText(player, "startposition", subst);
                r.Color = FileText(player, "color", subst);
                r.Score = IntAttr(player, "score");
                r.New = IntAttr(player, "new");
                r.Rating = FileText(player, "rating", subst);
                r.Win = IntAttr(player, "win");
                r.Players = listed;
                session.slPlayStatU.append(std::move(entry));
                recorded = true;
            }
            // A play with no complete player is kept as its base record, with empty player fields.
            if (!recorded)
                session.slPlayStatU.append({base.GameID, base});
        }
        return read;
    };
    // Only a stopped walk counts as failure; every other WalkEnd gives true.
    return WalkPages(session, run, downloader, walk) != WalkEnd::Stopped;
}

} // namespace tabulon
