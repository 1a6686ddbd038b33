/*
 * Builds the site's listing addresses and loads their pages into the ID list. The address helpers
 * turn a PageSort and the search criteria into query text. LoadRankPages reads the ranking pages
 * that cover a rank range, while the advanced, designer, publisher and category loads each
 * describe themselves as a Search and share loadSearch. Both paths download each page into the
 * geeklists folder, read IDs with the pagescan readers and keep each padded ID once. The session's
 * ID list changes only at the end, by PageCombine with the list action. A stop, an unusable folder
 * or a load that had no page returns early through the LoaderFrame and leaves the list as it was.
 */
#include "lists/searchpages.h"

#include "common/paths.h"
#include "common/runcontrol.h"
#include "common/textfile.h"
#include "common/textutil.h"
#include "lists/listaction.h"
#include "lists/listcombine.h"
#include "lists/pagescan.h"
#include "loader/pagewalk.h"
#include "site/downloader.h"
#include "site/endpoints.h"
#include "state/session.h"

#include <QSet>

#include <algorithm>
#include <functional>
#include <utility>

using namespace Qt::StringLiterals;

namespace tabulon {

namespace {

const QString kBadFolder = u"Can't start, user files cache path is invalid"_s;

// Any item outside 0 to 4 falls back to 0, Rank, which also keeps the index into the five-entry
// tables below in range.
int knownItem(int item)
{
    return item >= 0 && item <= 4 ? item : 0;
}

// The sort part of a ranking address: the item's own query, then with
// descending order "?" (or "&" after a query) and "&sortdir=desc".
QString rankSortSuffix(PageSort sort)
{
    // Item 0 has no query of its own: an ascending rank listing gives an empty suffix, and a
    // descending one gives "?&sortdir=desc".
    static const QString items[] = {QString(), u"?sort=title"_s, u"?sort=bggrating"_s,
                                    u"?sort=avgrating"_s, u"?sort=numvoters"_s};
    const int item = knownItem(sort.item);
    QString suffix = items[item];
    if (sort.descending)
        suffix += (item == 0 ? u"?"_s : u"&"_s) + u"&sortdir=desc"_s;
    return suffix;
}

// The sort part of a search address.
QString searchSortSuffix(PageSort sort)
{
    // Unlike the ranking address, the search address always names its sort, rank included.
    // Example: item 1 descending gives "&sort=title&sortdir=desc".
    static const QString items[] = {u"&sort=rank"_s, u"&sort=title"_s, u"&sort=bggrating"_s,
                                    u"&sort=avgrating"_s, u"&sort=numvoters"_s};
    return items[knownItem(sort.item)] + (sort.descending ? u"&sortdir=desc"_s : QString());
}

QString yearCriteria(int firstYear, int lastYear)
{
    // A bound of -1 is left out, and with both at -1 the text is empty, so the years do not limit
    // the search. Example: 1990 and -1 give only the minimum part.
    QString criteria;
    if (firstYear != -1)
        criteria += u"&range%5Byearpublished%5D%5Bmin%5D="_s + QString::number(firstYear);
    if (lastYear != -1)
        criteria += u"&range%5Byearpublished%5D%5Bmax%5D="_s + QString::number(lastYear);
    return criteria;
}

// A weight goes into the address with "." whatever the person's locale.
QString weightText(double weight)
{
    return ShortestDecimal(weight);
}

QString peoplePageUrl(const SiteConfig &site, const char16_t *field, int id, PageSort sort,
                      int page)
{
    // field is the query key that names the person, "designerid" or "publisherid"; the rest of the
    // address is shared by both listings.
    return AdvancedSearchPageUrl(site, page,
                                 u"&q=&include%5B"_s + QString::fromUtf16(field) + u"%5D="_s +
                                     QString::number(id) + searchSortSuffix(sort) +
                                     u"&B1=Submit"_s);
}

// Adds the ID once; true when it was new.
bool addOnce(const QString &id, QStringList &source, QSet<QString> &seen)
{
    // The set holds the padded form, so the duplicate check uses the same form that goes into the
    // list. The returned flag tells the loaders whether a page brought anything new.
    const QString padded = PaddedId(id);
    if (seen.contains(padded))
        return false;
    seen.insert(padded);
    source.append(padded);
    return true;
}

// A page the site answers with an error, or cannot send, is one not had;
// the errors that every later request would meet end the load.
bool fetchPage(Downloader &downloader, const QString &url, const QString &file, bool noCache)
{
    // A false return means only that this page was not had; the loaders catch DownloadError around
    // their page loops and end the whole load as failed.
    return FetchOptional([&] { return downloader.GetInetFile(url, file, true, noCache); });
}

} // namespace

void ShowListingPage(RunControl &run, int page, int pages)
{
    run.setStatus(StatusField::Count1, u"Page: "_s + QString::number(page));
    // The bar shows page - 1 of pages, so while page 1 of 5 loads it shows 0 of 5; with pages 0
    // both values are 0.
    run.setProgress(pages > 0 ? page - 1 : 0, pages);
    run.processEvents();
}

QString AllRankedPageUrl(const SiteConfig &site, int page)
{
    // Always the board-game folder in rating order, whatever genre is set.
    return BrowsePageUrl(site, u"boardgame"_s, page, u"?sort=bggrating&sortdir=desc"_s);
}

QStringList PageSortItems()
{
    return {u"Rank"_s, u"Alphabetical"_s, u"BGG rating"_s, u"Average rating"_s, u"Num voters"_s};
}

int RankPageOf(int rank)
{
    // 100 games a page: ranks 1 to 100 are on page 1, rank 101 is on page 2, and rank 250 is on
    // page 3.
    return (rank - 1) / 100 + 1;
}

QString RankPageUrl(const SiteConfig &site, Genre genre, int page, PageSort sort)
{
    return BrowsePageUrl(site, RankBrowseFolder(genre), page, rankSortSuffix(sort));
}

QString AdvancedSearchUrl(const SiteConfig &site, const AdvancedCriteria &c, int page)
{
    QString criteria = yearCriteria(c.firstYear, c.lastYear);
    if (c.age != -1)
        criteria += u"&range%5Bminage%5D%5Bmax%5D="_s + QString::number(c.age);
    // The weights are compared exactly with -1.0, the mark for a bound left out.
    if (c.lowestWeight != -1.0)
        criteria += u"&floatrange%5Bavgweight%5D%5Bmin%5D="_s + weightText(c.lowestWeight);
    if (c.highestWeight != -1.0)
        criteria += u"&floatrange%5Bavgweight%5D%5Bmax%5D="_s + weightText(c.highestWeight);
    if (c.designer != -1)
        criteria += u"&include%5Bdesignerid%5D="_s + QString::number(c.designer);
    return AdvancedSearchPageUrl(site, page,
                                 u"&q="_s + criteria + searchSortSuffix(c.sort) + u"&B1=Submit"_s);
}

QString DesignerPageUrl(const SiteConfig &site, int id, PageSort sort, int page)
{
    return peoplePageUrl(site, u"designerid", id, sort, page);
}

QString PublisherPageUrl(const SiteConfig &site, int id, PageSort sort, int page)
{
    return peoplePageUrl(site, u"publisherid", id, sort, page);
}

QString CategoryPageUrl(const SiteConfig &site, int id, int firstYear, int lastYear, PageSort sort,
                        int page)
{
    return AdvancedSearchPageUrl(site, page,
                                 u"&propertyids%5B0%5D="_s + QString::number(id) +
                                     yearCriteria(firstYear, lastYear) + searchSortSuffix(sort));
}

// What tells one search listing from another.
struct SearchPageLoader::Search
{
    // Page files are named prefix + page + ".html"; url builds page N's address, and maxPage
    // bounds the walk.
    QString filePrefix;
    std::function<QString(int page)> url;
    int maxPage = kMaxPagesWithoutLimit;
    bool pageLimit = false; // the progress bar knows the last page
};

SearchPageLoader::SearchPageLoader(Session &session, RunControl &run, Downloader &downloader)
    : m_session(session), m_run(run), m_downloader(downloader)
{
}

QString SearchPageLoader::pageFolder(bool *ok)
{
    // The folder is created if it is missing. When that fails, the message is shown here and the
    // caller returns Refused without touching the list.
    const QString folder = m_session.settings.dataFolder(m_session.settings.geeklistspath);
    *ok = EnsureFolder(folder);
    if (!*ok)
        m_run.message(kBadFolder);
    return folder;
}

ListLoadOutcome SearchPageLoader::LoadRankPages(int first, int last, PageSort sort)
{
    const Settings &s = m_session.settings;
    LoaderFrame frame(m_session, m_run, m_downloader, true);
    ListLoadOutcome outcome;
    outcome.status = ListLoadOutcome::Status::Done;
    QStringList source;
    // When first is greater than last no page is read, and an empty source still goes to
    // PageCombine.
    if (first <= last) {
        bool folderOk = false;
        const QString folder = pageFolder(&folderOk);
        if (!folderOk)
            return frame.unfinished(ListLoadOutcome::Status::Refused);
        // Example: ranks 150 to 260 read pages 2 and 3.
        const int firstPage = RankPageOf(first);
        const int lastPage = RankPageOf(last);
        QSet<QString> seen;
        int rows = 0;
        int pagesHad = 0;
        bool zeroShown = false;
        try {
            for (int page = firstPage; page <= lastPage && !frame.stopped(); ++page) {
                ShowListingPage(m_run, page - firstPage + 1, lastPage - firstPage + 1);
                const QString url = RankPageUrl(m_session.site, s.genre, page, sort);
                const QString file = folder + u"page_"_s + QString::number(page) + u".html"_s;
                bool added = false;
                // A page is requested again, up to kRankPageAttempts times, until it adds a new ID
                // in range. A fetch that fails in airplane mode gives up on that page at once
                // instead of retrying.
                for (int attempt = 0; attempt < kRankPageAttempts && !added; ++attempt) {
                    m_run.processEvents();
                    if (frame.stopped())
                        break;
                    if (!fetchPage(m_downloader, url, file, true)) {
                        if (s.airplane_mode)
                            break;
                        continue;
                    }
                    // pagesHad counts every successful fetch, so having even one page keeps the
                    // load from counting as failed.
                    ++pagesHad;
                    for (const QString &id : RankPageRowIds(LoadTextFile(file), s.genre)) {
                        // rows counts the rows read since the first page, so the rank assumes 100
                        // rows a page from firstPage on. With first 150, row 50 of page 2 is rank
                        // 150, the first row kept.
                        const qint64 rank = qint64(firstPage - 1) * 100 + ++rows;
                        if (rank < first || rank > last)
                            continue;
                        if (id.isEmpty()) {
                            // A row without a readable link names no game;
                            // the person learns that the page layout differs.
                            if (!std::exchange(zeroShown, true))
                                m_run.message(PaddedId(qint64(0)));
                            continue;
                        }
                        // addOnce is evaluated before added, so every ID is still stored after one
                        // has already been new.
                        added = addOnce(id, source, seen) || added;
                    }
                }
            }
        } catch (const DownloadError &error) {
            // A DownloadError ends the whole load as failed and leaves the list as it was.
            return frame.failed(error.message());
        }
        // A stop returns before the combine, so the pages read so far are dropped.
        if (frame.stopped())
            return frame.unfinished(ListLoadOutcome::Status::Stopped);
        // Fetching no page at all is a failure, not an empty result, so "Rep" does not empty the
        // list.
        if (pagesHad == 0) {
            m_run.message(
                u"No page of the ranking could be downloaded: the ID list is as it was"_s);
            return frame.unfinished(ListLoadOutcome::Status::Failed);
        }
    }
    PageCombine(m_session.idList, KnownListAction(s.action), s.removedup, source);
    return frame.finish(outcome, LoaderFrame::FollowUps::WhenDone);
}

ListLoadOutcome SearchPageLoader::loadSearch(const Search &search)
{
    const Settings &s = m_session.settings;
    LoaderFrame frame(m_session, m_run, m_downloader, true);
    ListLoadOutcome outcome;
    outcome.status = ListLoadOutcome::Status::Done;
    bool folderOk = false;
    const QString folder = pageFolder(&folderOk);
    if (!folderOk)
        return frame.unfinished(ListLoadOutcome::Status::Refused);

    QStringList source;
    QSet<QString> seen;
    int failedPage = 0;
    // A maximum page below 1 still reads the first page.
    const int lastPage = std::max(1, search.maxPage);
    try {
        for (int page = 1; page <= lastPage && !frame.stopped(); ++page) {
            // With no page limit the bar gets 0 pages and only the count label moves.
            ShowListingPage(m_run, page, search.pageLimit ? lastPage : 0);
            // ShowListingPage lets events run, so a Stop pressed during it is caught before the
            // download.
            if (frame.stopped())
                break;
            const QString file = folder + search.filePrefix + QString::number(page) + u".html"_s;
            // Search pages are fetched with noCache false, unlike ranking pages. The first page
            // that cannot be had ends the walk.
            if (!fetchPage(m_downloader, search.url(page), file, false)) {
                failedPage = page;
                break;
            }
            bool added = false;
            for (const QString &id : SearchPageIds(LoadTextFile(file)))
                added = addOnce(id, source, seen) || added;
            // The page after the last one repeats or lists nothing.
            if (!added)
                break;
        }
    } catch (const DownloadError &error) {
        return frame.failed(error.message());
    }
    if (frame.stopped())
        return frame.unfinished(ListLoadOutcome::Status::Stopped);
    if (failedPage == 1) {
        // Nothing was read: "Rep" must not empty the list for that.
        m_run.message(u"Page 1 could not be downloaded: the ID list is as it was"_s);
        return frame.unfinished(ListLoadOutcome::Status::Failed);
    }
    // A failure after page 1 keeps the IDs of the earlier pages and still combines them.
    if (failedPage > 1)
        m_run.message(u"Page "_s + QString::number(failedPage) +
                      u" could not be downloaded: the games of the pages before it are used"_s);
    PageCombine(m_session.idList, KnownListAction(s.action), s.removedup, source);
    return frame.finish(outcome, LoaderFrame::FollowUps::WhenDone);
}

ListLoadOutcome SearchPageLoader::LoadAdvancedSearch(const AdvancedCriteria &criteria)
{
    const SiteConfig &site = m_session.site;
    // The lambda holds site and criteria by reference; loadSearch calls it only before it returns.
    return loadSearch({u"year_"_s,
                       [&](int page) { return AdvancedSearchUrl(site, criteria, page); },
                       criteria.maxPage, true});
}

ListLoadOutcome SearchPageLoader::LoadDesignerPages(int id, PageSort sort)
{
    // An ID of 0 or less returns a default outcome before any folder, page or list is touched.
    if (id <= 0)
        return {};
    const SiteConfig &site = m_session.site;
    return loadSearch({u"desi_"_s, [&](int page) { return DesignerPageUrl(site, id, sort, page); },
                       kMaxPagesWithoutLimit, false});
}

ListLoadOutcome SearchPageLoader::LoadPublisherPages(int id, PageSort sort)
{
    if (id <= 0)
        return {};
    const SiteConfig &site = m_session.site;
    // Publisher pages are stored under the same "desi_" file names as designer pages.
    return loadSearch({u"desi_"_s, [&](int page) { return PublisherPageUrl(site, id, sort, page); },
                       kMaxPagesWithoutLimit, false});
}

ListLoadOutcome SearchPageLoader::LoadCategoryPages(int id, int firstYear, int lastYear,
                                                    PageSort sort, int maxPage)
{
    if (id <= 0)
        return {};
    const SiteConfig &site = m_session.site;
    // A category search uses the caller's maxPage, and the progress bar is bounded by it.
    return loadSearch(
        {u"cms_"_s,
         [&](int page) { return CategoryPageUrl(site, id, firstYear, lastYear, sort, page); },
         maxPage, true});
}

} // namespace tabulon
