/*
 * Fetches and reads a paged site answer one page at a time; a PageWalk supplies each page's
 * address, cache file and reader. The first page's total and each page's entries decide when to
 * stop, and a status label shows progress between pages. A page the site cannot give ends the walk
 * as Missing instead of raising an error.
 */
#include "loader/pagewalk.h"

#include "common/runcontrol.h"
#include "site/cache.h"
#include "site/downloader.h"
#include "site/unavailable.h"
#include "state/session.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace tabulon {

namespace {

// A cached rating page this small is a failed answer kept by mistake.
constexpr qint64 kSmallestPage = 50;

} // namespace

bool FetchOptional(const std::function<bool()> &fetch)
{
    try {
        return fetch();
    } catch (const DocumentUnavailable &) {
        return false;
    }
}

WalkEnd WalkPages(Session &session, RunControl &run, Downloader &downloader, const PageWalk &walk)
{
    const Settings &s = session.settings;
    WalkEnd end = WalkEnd::Finished;
    qint64 total = 0;
    // The bound keeps page from overflowing. page × 100 and page × 10000 are computed in qint64
    // for the same reason.
    for (int page = 1; page < std::numeric_limits<int>::max(); ++page) {
        if (!run.inProgress()) {
            end = WalkEnd::Stopped;
            break;
        }
        const QString url = walk.url(page);
        const QString file = walk.file(page);
        const DocumentCheck isPage = [&walk](const QString &f) {
            return !walk.documentRoot || IsXmlDocumentOf(f, walk.documentRoot);
        };
        const bool available = FetchOptional([&] {
            const QFileInfo info(file);
            // A small cached page skips the cache rule and is downloaded again. A replacement that
            // fails or is not a page is deleted so it is never reused.
            if (walk.renewSmallPages && info.exists() && info.size() < kSmallestPage) {
                if (downloader.GetInetFile(url, file, true, false) && isPage(file))
                    return true;
                QFile::remove(file);
                return false;
            }
            return FetchCached(downloader, url, file, s, isPage);
        });
        if (!run.inProgress()) {
            end = WalkEnd::Stopped;
            break;
        }
        if (!available) {
            end = WalkEnd::Missing;
            break;
        }
        CleanDownloadedFile(file, s.save_unicode, true, session.timeStart);
        // A damaged page may be fetched again while it is read.
        PageRead read;
        if (!FetchOptional([&] {
                read = walk.read(file, url, page);
                return true;
            })) {
            end = WalkEnd::Missing;
            break;
        }
        if (page == 1)
            total = read.total;
        // With a total of 250 the walk reads pages 1 to 3 and stops because 300 > 250. A
        // first-page total of 0 ends the walk after page 1.
        if (!read.items || qint64(page) * 100 > total)
            break;
        if (total != 0) {
            const qint64 done = qint64(page) * 10000;
            // Example with total 300 at page 2: 20000 / 300 is 66.67, which shows as 67% when
            // rounded or 66% when truncated.
            const qint64 percent = walk.roundPercent
                                       ? qint64(std::llround(double(done) / double(total)))
                                       : done / total;
            run.setStatus(StatusField::Perc, walk.progressText + QString::number(percent) + u'%');
            run.processEvents();
        }
    }
    // Every exit path passes here, so the label never keeps an old percentage.
    run.setStatus(StatusField::Perc, QString());
    return end;
}

} // namespace tabulon
