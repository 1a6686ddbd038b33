/*
 * Serves three commands beside the list loaders. The name search builds an encoded request,
 * fetches "search.xml" and reads its hits. ExtractGameListColumn turns one column of the loaded
 * game list into padded IDs and applies the list action to the ID list directly. The bulk ranked
 * listing and the crowdfunding pages are downloaded page by page inside a LoaderFrame, which owns
 * the busy state, Stop and the ending. The ranked listing's page files stay in the geeklists
 * folder and are reused by later runs.
 */
#include "lists/othersources.h"

#include "common/commatext.h"
#include "common/paths.h"
#include "common/runcontrol.h"
#include "common/textfile.h"
#include "common/textutil.h"
#include "lists/idlistcommands.h"
#include "lists/idlistmatch.h"
#include "lists/listaction.h"
#include "lists/pagescan.h"
#include "lists/searchpages.h"
#include "loader/pagewalk.h"
#include "site/downloader.h"
#include "site/endpoints.h"
#include "site/xmldocument.h"
#include "state/session.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <string_view>

using namespace Qt::StringLiterals;

namespace tabulon {

namespace {

const QString kBadFolder = u"Can't start, user files cache path is invalid"_s;

// Only ASCII digits count, so a piece with blanks or a sign around its ID is dropped.
bool allDigits(QStringView text)
{
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString geeklistsFolder(const Session &session)
{
    return session.settings.dataFolder(session.settings.geeklistspath);
}

bool fetch(Downloader &downloader, const QString &url, const QString &file)
{
    return FetchOptional([&] { return downloader.GetInetFile(url, file, true, false); });
}

} // namespace

QString SearchHit::entry() const
{
    // Name "Go" with year "1972" gives "Go (1972)"; without a year, just "Go".
    return year.isEmpty() ? name : name + u" ("_s + year + u')';
}

QString SearchRequestUrl(const SiteConfig &site, const QString &text)
{
    // Encoded whole, so that no character typed ("&", "#") adds to the
    // request; blanks become "%20".
    return SearchUrl(site, UrlQueryValue(text));
}

QList<SearchHit> ReadSearchResults(pugi::xml_node root)
{
    QList<SearchHit> hits;
    for (pugi::xml_node game : root.children()) {
        // Text nodes and elements without "objectid" are not games and are skipped.
        if (game.type() != pugi::node_element || !game.attribute("objectid"))
            continue;
        SearchHit hit;
        hit.id = TDMXML::attr(game, "objectid");
        QString primary;
        // Each "name" child overwrites the name, and the one marked primary="true" is remembered
        // so it wins at the end; without one, the last name stays. The year is the last
        // "yearpublished" given.
        for (pugi::xml_node child : game.children()) {
            const std::string_view name = child.name();
            if (name == "yearpublished") {
                hit.year = TDMXML::text(child);
            } else if (name == "name") {
                hit.name = TDMXML::text(child);
                if (std::string_view(child.attribute("primary").value()) == "true")
                    primary = hit.name;
            }
        }
        if (!primary.isEmpty())
            hit.name = primary;
        hits.append(hit);
    }
    return hits;
}

std::optional<QList<SearchHit>> SearchGames(Session &session, RunControl &run,
                                            Downloader &downloader, const QString &text)
{
    const QString file = session.programFolder + u"search.xml"_s;
    try {
        // A failed fetch yields nothing. Only XmlLoadError is caught here; other exceptions reach
        // the caller.
        if (!fetch(downloader, SearchRequestUrl(session.site, text), file))
            return std::nullopt;
        TDMXML xml(run, downloader);
        xml.File_load(file);
        return ReadSearchResults(xml.ChildNodeZero());
    } catch (const XmlLoadError &) {
        return std::nullopt;
    }
}

bool ExtractGameListColumn(Session &session, RunControl &run, QStringView column)
{
    const QStringList &games = session.slResult;
    if (games.isEmpty()) {
        run.message(u"The game list is empty"_s);
        return false;
    }
    // The first line of the game list is its header, and the column is found by exact item text.
    const qsizetype at = SplitCommaText(games.first()).indexOf(column.toString());
    if (at < 0) {
        // Checked before the list is touched: a game list loaded without
        // the column must not cost the person their ID list.
        run.message(u"The game list has no column "_s + column.toString());
        return false;
    }

    QStringList &list = session.idList;
    const ListAction action = KnownListAction(session.settings.action);
    QStringList keep;
    // "Rep" empties the list. "And" and "Mis" take the keep list from the old lines first, then
    // collect the named games in an empty list and filter them below.
    if (action == ListAction::Rep) {
        list.clear();
    } else if (action == ListAction::And || action == ListAction::Mis) {
        keep = KeepList(list);
        list.clear();
    }
    // listed holds whole lines, so an old line holding more than the bare ID does not stop that ID
    // from being appended.
    QSet<QString> listed(list.cbegin(), list.cend());
    QSet<QString> named; // "Sub": the games to remove
    const QString &separator = session.settings.sepa_expansion;
    // Data rows start after the header. A row shorter than the column gives an empty value, which
    // allDigits drops.
    for (qsizetype i = 1; i < games.size(); ++i) {
        const QString value = SplitCommaText(games[i]).value(at);
        const QStringList pieces =
            separator.isEmpty() ? QStringList{value} : value.split(separator);
        for (const QString &piece : pieces) {
            if (!allDigits(piece))
                continue;
            const QString id = PaddedId(piece);
            // "Sub" only collects the named IDs here; the list stays as it was until the removal
            // below.
            if (action == ListAction::Sub) {
                named.insert(id);
            } else if (!listed.contains(id)) {
                listed.insert(id);
                list.append(id);
            }
        }
    }
    const QSet<QString> keepSet(keep.cbegin(), keep.cend());
    // "Sub" and "And" compare a line's first six characters with padded IDs; "Mis" compares the
    // whole line with the keep list.
    if (action == ListAction::Sub)
        list.removeIf([&](const QString &line) { return named.contains(line.left(6)); });
    else if (action == ListAction::And)
        list.removeIf([&](const QString &line) { return !keepSet.contains(line.left(6)); });
    else if (action == ListAction::Mis)
        list.removeIf([&](const QString &line) { return keepSet.contains(line); });
    // This command runs no LoaderFrame, so the count label is set here.
    run.setStatus(StatusField::Count1, IdListCountText(list));
    return true;
}

QString AllPageFile(const Session &session, int page)
{
    // Page 3, for example, is "page_all_3.html" in the geeklists folder.
    return geeklistsFolder(session) + u"page_all_"_s + QString::number(page) + u".html"_s;
}

QString CrowdfundingPageFile(const Session &session, int page)
{
    return geeklistsFolder(session) + u"page_ks_"_s + QString::number(page) + u".html"_s;
}

ListLoadOutcome DownloadAllRanked(Session &session, RunControl &run, Downloader &downloader)
{
    bool ok = false;
    const QString answer =
        run.askText(u"Download all the boardgames' ID"_s, u"Insert final page"_s, QString(), &ok);
    // A cancelled dialog or an answer that is no integer returns a default outcome, whose status
    // is Refused. No frame is made, so the busy state is never set.
    const std::optional<int> finalPage = ok ? ParseInteger(answer.trimmed()) : std::nullopt;
    if (!finalPage)
        return {};
    return DownloadAllRankedPages(session, run, downloader, *finalPage);
}

ListLoadOutcome DownloadAllRankedPages(Session &session, RunControl &run, Downloader &downloader,
                                       int finalPage)
{
    LoaderFrame frame(session, run, downloader, true);
    if (!EnsureFolder(geeklistsFolder(session))) {
        run.message(kBadFolder);
        return frame.unfinished(ListLoadOutcome::Status::Refused);
    }
    ListLoadOutcome outcome;
    outcome.status = ListLoadOutcome::Status::Done;
    // operator[] adds each key with year 0. A page's year replaces it only when shown (not -1), so
    // a later page that shows the game's year overrides an earlier one.
    QHash<QString, int> years; // "ID,B|E" -> year (0 when none shown)
    try {
        for (int page = 1; page <= finalPage && !frame.stopped(); ++page) {
            ShowListingPage(run, page, finalPage);
            if (frame.stopped())
                break;
            const QString file = AllPageFile(session, page);
            // A page file from an earlier run is read without a download. A page still missing
            // after the fetch is skipped without being counted.
            if (!QFile::exists(file))
                fetch(downloader, AllRankedPageUrl(session.site, page), file);
            if (!QFile::exists(file))
                continue;
            const AllPage read = ScanAllPage(LoadTextFile(file), page);
            for (const AllPageGame &game : read.games) {
                int &year = years[game.key];
                if (game.year >= 0)
                    year = game.year;
            }
            // A page cut short is fetched again on the next run.
            if (!read.confirmed)
                QFile::remove(file);
        }
    } catch (const DownloadError &error) {
        return frame.failed(error.message());
    }
    // Stop leaves the ID list as it was, since the list is only replaced below.
    if (frame.stopped())
        return frame.unfinished(ListLoadOutcome::Status::Stopped);
    QStringList keys = years.keys();
    // The order is case-insensitive text, not numeric: "13,B" comes before "2,B".
    std::sort(keys.begin(), keys.end(), [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    // A final page of 0 or less runs no page, so this empties the list.
    session.idList.clear();
    for (const QString &key : std::as_const(keys))
        session.idList.append(key + u',' + QString::number(years.value(key)));
    return frame.finish(outcome, LoaderFrame::FollowUps::WhenDone);
}

ListLoadOutcome DownloadCrowdfundingPages(Session &session, RunControl &run, Downloader &downloader)
{
    LoaderFrame frame(session, run, downloader, true);
    ListLoadOutcome outcome;
    outcome.status = ListLoadOutcome::Status::Done;
    try {
        for (int page = 1; page <= kCrowdfundingPages && !frame.stopped(); ++page) {
            ShowListingPage(run, page, kCrowdfundingPages);
            if (frame.stopped())
                break;
            // A page whose folder or fetch fails counts in usersFailed, and the next page is still
            // tried; only a DownloadError ends the whole command.
            if (!EnsureFolder(geeklistsFolder(session)) ||
                !fetch(downloader, CrowdfundingPageUrl(session.site, page),
                       CrowdfundingPageFile(session, page)))
                ++outcome.usersFailed;
        }
    } catch (const DownloadError &error) {
        return frame.failed(error.message());
    }
    // With FollowUps::None, neither the game loader nor the version check follows.
    return frame.finish(outcome, LoaderFrame::FollowUps::None);
}

} // namespace tabulon
