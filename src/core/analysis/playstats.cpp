/*
 * Serves the play-statistics windows and the plays-of-a-year run. The chart functions read each
 * game's play-record and play-date CSV files, named after the padded game ID, and turn the records
 * into score bars, score/player points, per-player bars and a min/max/average line. RunPlaysYear
 * fetches the site's listing of a year's plays month by month and page by page, with pages cached
 * in a folder. It parses each page's per-game plays and unique counts, totals them by game ID, and
 * writes all_plays_<year>.csv. A run stops early once its in-progress flag is cleared.
 */
#include "analysis/playstats.h"

#include "common/commatext.h"
#include "common/entities.h"
#include "common/paths.h"
#include "common/runcontrol.h"
#include "common/textfile.h"
#include "common/textutil.h"
#include "loader/playfiles.h"
#include "site/downloader.h"
#include "site/endpoints.h"
#include "state/session.h"

#include <QFile>
#include <QHash>
#include <QScopeGuard>

#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

namespace tabulon {

// --- the play stats chart ------------------------------------------------------------------

QList<TObjectPlayStat> RecordsOf(const PlayStatList &data, const QString &key)
{
    // Keeps the records filed under the key, in list order.
    QList<TObjectPlayStat> out;
    for (const PlayStatEntry &entry : data)
        if (entry.key == key)
            out.append(entry.stat);
    return out;
}

namespace {

bool CountsForScore(const TObjectPlayStat &r, bool winnersOnly)
{
    // A score of 0 counts as no score; winnersOnly keeps only Win == 1.
    return r.Score != 0 && (!winnersOnly || r.Win == 1);
}

} // namespace

QList<ChartBar> ScoreBars(const QList<TObjectPlayStat> &records, bool winnersOnly)
{
    // Ordered by the padded text, as the chart has always shown them.
    std::map<QString, ChartBar> bars;
    for (const TObjectPlayStat &r : records) {
        if (!CountsForScore(r, winnersOnly))
            continue;
        // Padding to eight digits orders the bars by number: "00000009" comes before "00000010",
        // where plain text would put "10" first.
        const QString padded = PadLeft(QString::number(r.Score), 8, u"0"_s);
        if (!IsInteger(padded))
            continue;
        ChartBar &bar = bars[padded];
        bar.label = QString::number(r.Score);
        ++bar.value;
    }
    QList<ChartBar> out;
    for (const auto &[padded, bar] : bars)
        out.append(bar);
    return out;
}

ScoreSummary SummariseScores(const QList<TObjectPlayStat> &records, bool winnersOnly)
{
    ScoreSummary s;
    for (const TObjectPlayStat &r : records) {
        if (!CountsForScore(r, winnersOnly))
            continue;
        ++s.count;
        s.sum += r.Score;
        s.min = std::min(s.min, r.Score);
        s.max = std::max(s.max, r.Score);
    }
    return s;
}

QString ScoreMessage(const ScoreSummary &summary, const QLocale &locale)
{
    if (summary.count == 0)
        return u"No play with a score"_s;
    // The average uses "." and then takes the locale's mark: a sum of 25 over 2 plays gives
    // "12.5", or "12,5" in a comma locale.
    QString average = ShortestDecimal(double(summary.sum) / summary.count);
    average.replace(u'.', locale.decimalPoint());
    return u"Min: "_s + QString::number(summary.min) + u" - Max: "_s +
           QString::number(summary.max) + u" - Average: "_s + average;
}

QList<ScorePoint> ScorePlayerPoints(const QList<TObjectPlayStat> &records)
{
    // Counts per (score, players) pair, ordered by score and then by players. Zero scores are
    // dropped, with no winners filter.
    std::map<std::pair<int, int>, int> counts;
    for (const TObjectPlayStat &r : records)
        if (r.Score != 0)
            ++counts[{r.Score, r.Players}];
    QList<ScorePoint> out;
    for (const auto &[pair, count] : counts)
        out.append({pair.first, pair.second, count});
    return out;
}

QList<ChartBar> UserBars(const QList<TObjectPlayStat> &records)
{
    struct Player
    {
        QString name;
        int count = 0;
    };
    QList<Player> players;
    // Names merge without case, and the first spelling seen is the one shown.
    QHash<QString, qsizetype> index; // case-folded name -> position in players
    for (const TObjectPlayStat &r : records) {
        // The user name is preferred, falling back to the player's name; a record with neither is
        // skipped.
        const QString name = r.Username.isEmpty() ? r.Name : r.Username;
        if (name.isEmpty())
            continue;
        const QString folded = name.toCaseFolded();
        auto it = index.find(folded);
        if (it == index.end())
            it = index.insert(folded, players.size()), players.append({name, 0});
        ++players[*it].count;
    }
    // The stable sort, most plays first, keeps first-seen order among equal counts.
    std::stable_sort(players.begin(), players.end(),
                     [](const Player &a, const Player &b) { return a.count > b.count; });
    QList<ChartBar> out;
    for (const Player &p : players)
        out.append({p.name + u' ' + QString::number(p.count), p.count});
    return out;
}

PlayStatsInput GatherPlayStats(const QStringList &slResult, const QString &csvFolder)
{
    PlayStatsInput input;
    for (qsizetype i = 1; i < slResult.size(); ++i) {
        const QStringList items = SplitCommaText(slResult[i]);
        if (items.size() < 6)
            continue;
        const auto id = ParseInteger(items[0]);
        const auto year = ParseInteger(items[5]);
        if (!id || !year)
            continue;
        const QString padded = PaddedId(qint64(*id));
        const QString file = csvFolder + u"playt_"_s + padded + u".csv"_s;
        if (!QFile::exists(file))
            continue;
        // The records are read into input.data with the padded ID as their key.
        ReadPlayRecordFile(file, padded, input.data);
        const QString name = items[1];
        // A name already listed (case ignored) gets its year appended, as in "Name (2019)"; the
        // first one keeps the bare name.
        const bool listed =
            std::any_of(input.games.cbegin(), input.games.cend(), [&](const PlayStatGame &g) {
                return g.line.compare(name, Qt::CaseInsensitive) == 0;
            });
        input.games.append(
            {padded, listed ? name + u" ("_s + QString::number(*year) + u')' : name});
    }
    return input;
}

// --- the play dates chart ------------------------------------------------------------------

DatePoints ReadPlayDates(const QString &file, const QDate &today)
{
    DatePoints points;
    const QStringList lines = LoadTextFile(file);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList items = SplitDelimitedText(lines[i], u';');
        if (items.size() < 2)
            continue;
        const auto count = ParseInteger(items[1]);
        if (!count)
            continue;
        const QString &d = items[0];
        // The date is read as YYYY-MM-DD: four digits at 0, two at 5 and two at 8.
        const auto year = ParseInteger(d.mid(0, 4));
        const auto month = ParseInteger(d.mid(5, 2));
        const auto day = ParseInteger(d.mid(8, 2));
        if (!year || !month || !day || *year == 0 || *month == 0 || *day == 0)
            continue;
        // An impossible day (31 April) is no point either.
        const QDate date(*year, *month, *day);
        // A date after today is left out.
        if (!date.isValid() || date > today)
            continue;
        points.append({date, *count});
    }
    return points;
}

QList<DateSeries> GatherPlayDates(const QStringList &slResult, const QString &csvFolder,
                                  const QDate &today)
{
    QList<DateSeries> out;
    for (qsizetype i = 1; i < slResult.size(); ++i) {
        const QStringList items = SplitCommaText(slResult[i]);
        if (items.size() < 2)
            continue;
        const auto id = ParseInteger(items[0]);
        if (!id)
            continue;
        const QString file = csvFolder + u"playd_"_s + PaddedId(qint64(*id)) + u".csv"_s;
        // A game without a play-dates file is left out of the result.
        if (QFile::exists(file))
            out.append({items[1], ReadPlayDates(file, today)});
    }
    return out;
}

// --- the plays of a year -------------------------------------------------------------------

void TObjectPlayAll::IncVal1(qint64 n)
{
    // The addition goes through TObjectInteger's IncVal, and its result is written back.
    TObjectInteger counter(Number1);
    counter.IncVal(n);
    Number1 = counter.Number;
}

void TObjectPlayAll::IncVal2(qint64 n)
{
    TObjectInteger counter(Number2);
    counter.IncVal(n);
    Number2 = counter.Number;
}

QString PlaysYearPageUrl(const SiteConfig &site, int year, int month, int page)
{
    // The month is not padded. For February 2024 the range is "2024-2-01" to "2024-2-29", since
    // daysInMonth covers leap years.
    const QString ym = QString::number(year) + u'-' + QString::number(month) + u'-';
    return PlaysByGamePageUrl(site, ym + u"01"_s,
                              ym + QString::number(QDate(year, month, 1).daysInMonth()), page);
}

QString PlaysYearPageFile(int year, int month, int page)
{
    // The cache name of a page, as in "2023_2_plays_page_3.html".
    return QString::number(year) + u'_' + QString::number(month) + u"_plays_page_"_s +
           QString::number(page) + u".html"_s;
}

namespace {

QString WithoutTabs(const QString &line)
{
    QString out = line;
    return out.remove(u'\t');
}

// The line at index, tabs removed; empty past the end.
QString LineAt(const QStringList &lines, qsizetype index)
{
    return index < lines.size() ? WithoutTabs(lines[index]) : QString();
}

} // namespace

QList<YearPlaysRow> ParsePlaysYearPage(const QStringList &lines)
{
    // The marker, with its two blanks, is matched exactly.
    static const QString marker = u"<a  href=\"/boardgame/"_s;
    QList<YearPlaysRow> rows;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = WithoutTabs(lines[i]);
        const qsizetype at = line.indexOf(marker);
        if (at < 0)
            continue;
        const qsizetype idStart = at + marker.size();
        const qsizetype slash = line.indexOf(u'/', idStart);
        if (slash < 0)
            continue;
        YearPlaysRow row;
        // The ID is the text between the marker and the next "/".
        row.id = line.mid(idStart, slash - idStart);
        const qsizetype open = line.indexOf(u'>', slash);
        if (open >= 0) {
            const qsizetype close = line.indexOf(u'<', open + 1);
            const QString raw =
                close < 0 ? line.mid(open + 1) : line.mid(open + 1, close - open - 1);
            // The name is the text from the first ">" after the ID to the next "<", or to the
            // line's end.
            row.name = DecodeNamedEntities(DecodeNumericEntities(raw)).trimmed();
        }
        // The plays count is read four lines below the link line and the unique count eight lines
        // below; a missing or non-integer count gives 0.
        row.plays = IntegerOr(LineAt(lines, i + 4).trimmed(), 0);
        const QString uniqueLine = LineAt(lines, i + 8);
        const qsizetype gt = uniqueLine.indexOf(u'>');
        if (gt >= 0) {
            // The count may be followed by the link's closing tag.
            QString count = uniqueLine.mid(gt + 1);
            const qsizetype lt = count.indexOf(u'<');
            if (lt >= 0)
                count.truncate(lt);
            row.unique = IntegerOr(count.trimmed(), 0);
        }
        rows.append(row);
    }
    return rows;
}

void AddYearPlays(YearPlays &games, const QList<YearPlaysRow> &rows)
{
    for (const YearPlaysRow &row : rows) {
        auto it = games.find(row.id);
        if (it == games.end()) {
            // The first name seen for an ID is the one written.
            it = games.insert(row.id, TObjectPlayAll{});
            it->Text = row.name;
        }
        it->IncVal1(row.plays);
        it->IncVal2(row.unique);
    }
}

QStringList AllPlaysLines(const YearPlays &games)
{
    QStringList lines{u"ID,Game,Plays,Unique"_s};
    for (auto it = games.cbegin(); it != games.cend(); ++it)
        lines.append(it.key() + u';' + QuotedForm(it->Text) + u';' + it->Num1ToString() + u';' +
                     it->Num2ToString());
    return lines;
}

QString AllPlaysFileName(const Session &session, int year)
{
    return session.programFolder + u"all_plays_"_s + QString::number(year) + u".csv"_s;
}

PlaysYearOutcome RunPlaysYear(Session &session, RunControl &run, Downloader &downloader, int year)
{
    PlaysYearOutcome outcome;
    outcome.startLoad = session.settings.auto_load;
    outcome.file = AllPlaysFileName(session, year);
    // The year is checked before the run flags are set, so this return needs no cleanup.
    if (year < 1 || year > 9999) {
        outcome.error = u"Not a year: "_s + QString::number(year);
        return outcome;
    }
    run.setBusy(true);
    run.setInProgress(true);
    // The guard clears the status field and both flags on every return below, a stop included.
    const auto done = qScopeGuard([&] {
        run.setStatus(StatusField::Perc, QString());
        run.setInProgress(false);
        run.setBusy(false);
    });

    const Settings &s = session.settings;
    const QString folder = s.dataFolder(s.geeklistspath);
    YearPlays games;
    // A listing that never ran dry would be a fault of the site; a year's
    // month has nowhere near this many pages.
    constexpr int kMaxPages = 5000;
    for (int month = 1; month <= 12; ++month) {
        for (int page = 1; page <= kMaxPages; ++page) {
            // A stop request handled during processEvents ends the run before the next page.
            if (!run.inProgress()) {
                outcome.status = PlaysYearOutcome::Status::Stopped;
                return outcome;
            }
            QList<YearPlaysRow> rows;
            // If the folder cannot be made, rows stay empty, so each month ends after its first
            // page.
            if (EnsureFolder(folder)) {
                const QString file = folder + PlaysYearPageFile(year, month, page);
                // A page already on disk is reused, not downloaded again.
                if (!QFile::exists(file))
                    downloader.GetInetFile(PlaysYearPageUrl(session.site, year, month, page), file,
                                           true, false);
                run.setStatus(StatusField::Perc, QString::number(year) + u'-' +
                                                     QString::number(month) + u'-' +
                                                     QString::number(page));
                run.processEvents();
                rows = ParsePlaysYearPage(LoadTextFile(file));
            }
            AddYearPlays(games, rows);
            // A page with no rows ends the month's paging.
            if (rows.isEmpty())
                break;
        }
    }
    // A stop during the last page still ends the run before anything is written.
    if (!run.inProgress()) {
        outcome.status = PlaysYearOutcome::Status::Stopped;
        return outcome;
    }
    outcome.games = int(games.size());
    // When writing fails, the error is filled in and the status is not set to Done.
    if (!WriteFileAtomic(outcome.file, EncodeLinesCodePage(AllPlaysLines(games)), &outcome.error))
        return outcome;
    outcome.status = PlaysYearOutcome::Status::Done;
    return outcome;
}

} // namespace tabulon
