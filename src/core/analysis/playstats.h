#pragma once

#include "common/playstat.h"

#include <QDate>
#include <QList>
#include <QLocale>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

namespace tabulon {

class Downloader;
class RunControl;
struct Session;
struct SiteConfig;

// --- the play stats chart ------------------------------------------------------------------

// One bar of a chart: its label and its height.
struct ChartBar
{
    QString label;
    int value = 0;
    bool operator==(const ChartBar &) const = default;
};

// The records filed under one key, in list order.
QList<TObjectPlayStat> RecordsOf(const PlayStatList &data, const QString &key);

// "Score" and "Score (win)": the records with a non-zero score (only the
// winners' with winnersOnly) counted per score, one bar per score in
// ascending order of the score padded to 8 digits. A negative score pads to
// no integer, so it gets no bar, yet ScoreSummary still counts it.
QList<ChartBar> ScoreBars(const QList<TObjectPlayStat> &records, bool winnersOnly);

// Smallest, largest and average of the scores the bars count. The smallest
// starts from the largest 32-bit value and the largest from 0, so a set of
// negative scores keeps 0 as its largest.
struct ScoreSummary
{
    int count = 0;
    qint32 min = 2147483647;
    qint32 max = 0;
    qint64 sum = 0;
};
ScoreSummary SummariseScores(const QList<TObjectPlayStat> &records, bool winnersOnly);
// "Min: 5 - Max: 12 - Average: 9.66666666666667" with the locale's decimal
// separator; a line that says so when no record has a score (there is no
// average of nothing to show).
QString ScoreMessage(const ScoreSummary &summary, const QLocale &locale = QLocale());

// "Score + Players": one point per distinct (score, players) pair of the
// records with a non-zero score, with the number of records of that pair;
// ordered by score, then players.
struct ScorePoint
{
    int score = 0;
    int players = 0;
    int count = 0;
    bool operator==(const ScorePoint &) const = default;
};
QList<ScorePoint> ScorePlayerPoints(const QList<TObjectPlayStat> &records);

// "Users": the records counted per player (the user name, else the logged
// name; neither: not counted), names matched ignoring letter case and the
// first form met naming the bar "NAME COUNT"; most plays first, equal counts
// in the order the players first appear.
QList<ChartBar> UserBars(const QList<TObjectPlayStat> &records);

// The games of the result that have a play records file, as the play stats
// window lists them, and their records.
struct PlayStatGame
{
    QString paddedId;
    QString line; // the name, or name + " (" + year + ")" when the name is listed already
};
struct PlayStatsInput
{
    QList<PlayStatGame> games;
    PlayStatList data;
};
// Every game line of the result (header first) with at least 6 items whose
// ID (item 1) and year (item 6) are integers, and whose playt file exists
// in the CSV folder.
PlayStatsInput GatherPlayStats(const QStringList &slResult, const QString &csvFolder);

// --- the play dates chart ------------------------------------------------------------------

using DatePoints = QList<QPair<QDate, int>>;

// The points of a plays-per-date file ("Date;Plays" then DATE;COUNT): lines
// whose second item is an integer and whose first reads at its fixed places
// (YYYY-MM-DD) as a real calendar date, none of its parts 0, not later than
// today.
DatePoints ReadPlayDates(const QString &file, const QDate &today);

struct DateSeries
{
    QString name;
    DatePoints points;
};
// Every game line with at least 2 items and an integer ID whose playd file
// exists in the CSV folder, in the order of the result.
QList<DateSeries> GatherPlayDates(const QStringList &slResult, const QString &csvFolder,
                                  const QDate &today);

// --- the plays of a year -------------------------------------------------------------------

// A game's plays of a year, added up over the months: Number1 the plays,
// Number2 the unique players (summed per month, so one person playing in two
// months counts twice), Text the name first read.
struct TObjectPlayAll
{
    qint32 Number1 = 0;
    qint32 Number2 = 0;
    QString Text;

    void IncUni1() { IncVal1(1); }
    void IncUni2() { IncVal2(1); }
    void DecUni1() { IncVal1(-1); }
    void DecUni2() { IncVal2(-1); }
    void IncVal1(qint64 n);
    void IncVal2(qint64 n);
    void DecVal1(qint64 n) { IncVal1(-n); }
    void DecVal2(qint64 n) { IncVal2(-n); }
    QString Num1ToString() const { return QString::number(Number1); }
    QString Num2ToString() const { return QString::number(Number2); }
};

// The listing page of a month ("/plays/bygame/start/2023-2-01/end/2023-2-28
// /page/1" after the site's base address) and its cache file name
// ("2023_2_plays_page_1.html"); month and days are not padded.
QString PlaysYearPageUrl(const SiteConfig &site, int year, int month, int page);
QString PlaysYearPageFile(int year, int month, int page);

struct YearPlaysRow
{
    QString id;
    QString name;
    int plays = 0;
    int unique = 0;
    bool operator==(const YearPlaysRow &) const = default;
};
// The games of a listing page: every line holding the game link marker
// gives the ID up to the next "/", the name between the next ">" and "<",
// the plays from the line four below and the unique players from the line
// eight below (the text after its first ">"); missing or non-integer
// counts read 0. Tab characters are ignored.
QList<YearPlaysRow> ParsePlaysYearPage(const QStringList &lines);

// The games by ID text; a game listed again adds its counts.
using YearPlays = QMap<QString, TObjectPlayAll>;
void AddYearPlays(YearPlays &games, const QList<YearPlaysRow> &rows);
// "ID,Game,Plays,Unique", then ID;"NAME";PLAYS;UNIQUE per game.
QStringList AllPlaysLines(const YearPlays &games);
// "all_plays_" + year + ".csv" in the program folder.
QString AllPlaysFileName(const Session &session, int year);

struct PlaysYearOutcome
{
    enum class Status { Done, Stopped, Failed };
    Status status = Status::Failed;
    QString file;
    int games = 0;
    QString error;
    bool startLoad = false; // "Auto load games": the caller runs the loader next
};
// "Play": every month page of the year, cached in the geeklists folder and
// never fetched again once there, then the year's file. A page that cannot
// be had ends its month. A stopped run writes nothing.
PlaysYearOutcome RunPlaysYear(Session &session, RunControl &run, Downloader &downloader, int year);

} // namespace tabulon
