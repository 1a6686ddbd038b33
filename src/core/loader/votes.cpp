/*
 * Downloads every page of a game's rating comments and writes them as one votes file per game.
 * DownloadVotes sets up a PageWalk whose read callback parses each page and counts each valid
 * rating into the caller's ten counters. For each named user it appends a row both to the file's
 * lines and to the run-wide votes list. When extended, each row then gets the user's profile text
 * from UserExtendedInfo, with progress per row. A Stop returns false before the file is written,
 * though counters and runVotes keep what was already added.
 */
#include "loader/votes.h"

#include "common/commatext.h"
#include "common/paths.h"
#include "common/runcontrol.h"
#include "common/textfile.h"
#include "common/textutil.h"
#include "loader/pagewalk.h"
#include "loader/sanitise.h"
#include "loader/sidefiles.h"
#include "loader/sidetext.h"
#include "loader/userinfo.h"
#include "site/cachenames.h"
#include "site/endpoints.h"
#include "site/xmldocument.h"
#include "state/session.h"

#include <QLocale>

#include <cmath>

using namespace Qt::StringLiterals;

namespace tabulon {

QString VotesHeader()
{
    // These are the four columns of every row built below; extended runs append one quoted column
    // per profile field.
    return u"\"user\";\"vote\";\"comment\";\"game_id\""_s;
}

namespace {

// The vote a rating text counts for, 0 when it counts for none.
int voteOf(const QString &rating, const QLocale &locale)
{
    bool ok = false;
    // The caller has already turned the dot into the locale's decimal point, so the locale can
    // parse the text; NaN or infinity counts for nothing, as does any value whose rounded result
    // falls outside 1 to 10.
    const double value = locale.toDouble(rating, &ok);
    if (!ok || !std::isfinite(value))
        return 0;
    const int vote = Round(value);
    return vote >= 1 && vote <= 10 ? vote : 0;
}

} // namespace

bool DownloadVotes(Session &session, RunControl &run, Downloader &downloader, SideFiles &files,
                   qint64 id, bool extended, std::array<int, 10> &counters, QStringList &runVotes)
{
    const Settings &s = session.settings;
    const QString padded = PaddedId(id);
    const QString folder = CacheFolder(s.xmlpath);
    const SanitiseOptions sanitise = SanitiseOptions::from(s, session.substitutions);
    const QLocale locale;
    const QString decimalPoint = locale.decimalPoint();

    QStringList lines{VotesHeader()};
    if (extended) {
        for (const QString &field : UserExtendedFields())
            lines.first() += u";\""_s + field + u'"';
    }

    TDMXML xml(run, downloader);
    PageWalk walk;
    walk.progressText = u"Download votes: "_s;
    walk.renewSmallPages = true;
    walk.documentRoot = "items";
    walk.url = [&](int page) -> QString { return RatingCommentsUrl(session.site, id, page); };
    walk.file = [&](int page) -> QString {
        // Each page is cached as the padded game ID, an underscore and the padded page number.
        return folder + padded + u'_' + PaddedId(qint64(page)) + u".xml"_s;
    };
    walk.read = [&](const QString &file, const QString &url, int) {
        PageRead read;
        const pugi::xml_node item =
            xml.GetBaseNode(file, url, 0, s.always_retry, s.valid_xml, s.save_unicode);
        const pugi::xml_node comments = item.child("comments");
        // IntegerOr supplies 0 when totalitems cannot be read; items records that the page held at
        // least one comment.
        read.total = IntegerOr(side::attr(comments, "totalitems"), 0);
        for (pugi::xml_node comment : comments.children("comment")) {
            read.items = true;
            const pugi::xml_attribute ratingAttr = comment.attribute("rating");
            // A comment without a rating attribute gives neither a count nor a row.
            if (!ratingAttr)
                continue;
            const QString text = SettleDecoded(
                CleanText(QString::fromUtf8(comment.attribute("value").value()), sanitise),
                sanitise);
            QString rating = side::PlainFileText(QString::fromUtf8(ratingAttr.value()));
            // The converted rating is the text that gets written, so the file carries the locale's
            // decimal point.
            rating.replace(u'.', decimalPoint);
            if (const int vote = voteOf(rating, locale))
                ++counters[size_t(vote - 1)];
            const QString user = side::FileText(comment, "username");
            // A rating with no user name is still counted but is not written.
            if (user.isEmpty())
                continue;
            const QString row =
                u'"' + user + u"\";"_s + rating + u';' + QuotedForm(text) + u';' + padded;
            lines.append(row);
            runVotes.append(row);
        }
        return read;
    };
    if (WalkPages(session, run, downloader, walk) == WalkEnd::Stopped)
        return false;

    if (extended) {
        const qsizetype rows = lines.size() - 1;
        // Row 0 is the header, so rows 1 to rows are the votes; the user name is taken from the
        // first field of each row.
        for (qsizetype row = 1; row <= rows; ++row) {
            run.processEvents();
            if (!run.inProgress())
                return false;
            const QString user = SplitDelimitedText(lines[row], u';').value(0);
            lines[row] += u';' + UserExtendedInfo(session, run, downloader, user,
                                                  [&run](const QString &text) {
                                                      run.setStatus(StatusField::Current, text);
                                                  });
            // Integer division gives the percentage: with 3 rows the progress reads 33%, 66% and
            // 100%.
            run.setStatus(StatusField::Perc,
                          u"Download users: "_s + QString::number(row * 100 / rows) + u'%');
        }
        run.setStatus(StatusField::Perc, QString());
        // A Stop seen during the last user's download is caught here, so a partial file is not
        // written.
        if (!run.inProgress())
            return false;
    }

    // The lines are encoded according to save_unicode and handed to the side files under votes_
    // plus the padded ID.
    files.write(u"votes_"_s + padded + u".csv"_s, EncodeLines(lines, s.save_unicode));
    return true;
}

} // namespace tabulon
