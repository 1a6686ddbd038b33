#pragma once

#include "analysis/playhistory.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QRandomGenerator>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace tabulon {

class Downloader;
class RunControl;
struct Session;

// The planner's choices, kept in section "table" of tabulon.ini.
struct TableSettings
{
    int table_number = 1;    // 1 to 20
    bool user_vote = true;   // "Use BGG gamers' votes"
    bool user_hist = true;   // "Use BGG gamers' history"
    bool clear_data = false; // "Clear user data"
    int balance = 5;         // 1 (votes) to 9 (history)
    int bestrec = 0;         // size moves accept: 0 best, 1 best or recommended, 2 also playable
    int time_min = 0;        // minutes, 0 to the longest playing time
    int time_max = 9999;
    int ptab_min = 1; // gamers per table, 1 to 20
    int ptab_max = 20;
};
// Values out of range fall back to their defaults.
TableSettings ReadTableSettings(const QString &iniFileName);
bool WriteTableSettings(const QString &iniFileName, const TableSettings &settings,
                        QString *error = nullptr);

// The two gamer lists: site gamers ("BGG gamers") and others, each in
// alphabetical order (letter case ignored) and no name in both.
struct GamerLists
{
    QStringList bgg;
    QStringList other;

    // Adds the trimmed name to the list when it is not empty and in neither
    // list yet (letter case ignored); true when added.
    bool add(const QString &name, bool toBgg);
    // "gamerlist1.txt" and "gamerlist2.txt" in the folder.
    void load(const QString &folder);
    bool save(const QString &folder, bool unicode, QString *error = nullptr) const;
    // The names of the user box ("a + b") that are not site gamers yet.
    void addUsers(const QString &userBox);
};

// The result lines as the planner reads them: the columns found by name in
// the header, every game row read once.
class PlannerGames
{
public:
    struct Row
    {
        std::array<QString, 21> markers; // player-count marker for 1 to 20 players
        qint64 id = 0;
        QString name;
        QString image;
        QString exp = QStringLiteral("N");
        qint64 base = 0;
        int time = 0;
    };

    PlannerGames() = default;
    explicit PlannerGames(const QStringList &list);

    // Game rows are 1 to lastRow(); 0 when the list holds only a header.
    int lastRow() const { return int(m_rows.size()) - 1; }
    // A row below 0 or past the last reads the last one.
    const Row &row(int r) const;
    // The player-count marker for n players; empty outside 1 to 20.
    QString marker(int r, int n) const;
    int longestTime() const;

    int Position_ID = -1;
    int Position_Name = -1;
    int Position_Image = -1;
    int Position_Exp = -1;
    int Position_Base = -1;
    int Position_Time = -1;
    std::array<int, 21> Position_Player{}; // index 1 to 20

private:
    void Position_Initialize(const QString &header);
    QList<Row> m_rows; // index 0 stands for the header and is never a game
};

// A table of a plan: the game and the gamers seated there.
struct PlanTable
{
    int row = 0;
    qint64 id = 0;
    QString name;
    QString image;
    bool expansion = false;
    qint64 baseId = 0;
    QStringList gamers;
};
struct Plan
{
    QList<PlanTable> tables;
    double score = 0.0;
    bool valid = true;
};

struct PlanOutcome
{
    enum class Status {
        Done,       // a plan is shown
        NoSolution, // "Sorry, I didn't find any valid solution"
        EmptyList,  // "The game list is empty"
        Stopped     // Stop during the gamers' downloads: nothing planned
    };
    Status status = Status::NoSolution;
    Plan plan;
    int attempts = 0;
};

// The "Games played" report: the two lists of the list window.
struct PlayedReport
{
    QStringList played;
    QStringList unplayed;
};

// The "Games played" year grid: the years, and per history entry the game's
// name and its plays per year.
struct YearGridRow
{
    QString name;
    QMap<int, int> plays; // year -> plays, years with plays only
};
struct YearGridData
{
    int first = 0;
    int last = 0;
    QList<YearGridRow> rows;
};

// The table planner ("Pick games"): splits gamers over tables and picks one
// game of the result for each, preferring what the site gamers rate highly
// and have not played lately. Holds what was read of the gamers for its own
// life, so a second run reads no file again.
class TablePlanner
{
public:
    TablePlanner(Session &session, RunControl &run, Downloader &downloader);

    void setList(const QStringList &list) { m_games = PlannerGames(list); }
    const PlannerGames &games() const { return m_games; }
    // Today, for the days since a play; the clock's date unless a test sets it.
    void setToday(const QDate &today) { m_today = today; }
    QDate today() const { return m_today; }
    // Every line the run adds to the log also goes here, as it is added.
    void setLogSink(std::function<void(const QString &)> sink) { m_sink = std::move(sink); }
    const QStringList &log() const { return m_log; }
    void Log(const QString &line);

    // "Clear user data": the gamers' files are read (and downloaded) again.
    void forgetLoaded();
    void setClearData(bool on) { m_clearData = on; }

    // The gamer's rated collection (FILESAFE_vote.xml in the user files
    // folder, downloaded when missing) into slUserVote, once per gamer.
    // False when the folder is unusable, the download failed or Stop was
    // pressed.
    bool LoadUserVotes(const QString &gamer);
    // The gamer's logged plays, page by page (FILESAFE_playNNN.xml), into
    // slUserHist, once per gamer.
    bool LoadUserHistory(const QString &gamer);

    // One planning run on the gamers: the site gamers in list order, then
    // the others.
    PlanOutcome Execute(const QStringList &bggGamers, const QStringList &otherGamers,
                        const TableSettings &settings, QRandomGenerator &rng);
    double TableScore(const Plan &plan, const QStringList &bggGamers,
                      const TableSettings &settings) const;

    // "History" / "History (all)" for the gamers (histories read when not
    // yet read). False after Stop.
    bool History(const QStringList &gamers, PlayedReport &report);
    // The year grid of every history held, after reading the gamer's.
    bool YearGrid(const QString &gamer, YearGridData &grid);

    // Keys "GAMER|ID".
    QMap<QString, double> slUserVote;
    QMap<QString, TObjectHist> slUserHist;
    QSet<QString> slVoteLoaded;
    QSet<QString> slHistLoaded;

private:
    bool userFolder(QString &folder);
    bool stopped() const;
    // Draws one plan; false when a table found no game.
    Plan attempt(const QStringList &gamers, const TableSettings &settings,
                 QRandomGenerator &rng) const;
    bool acceptsMarker(const QString &marker, int bestrec) const;

    Session &m_session;
    RunControl &m_run;
    Downloader &m_downloader;
    PlannerGames m_games;
    QDate m_today = QDate::currentDate();
    QStringList m_log;
    std::function<void(const QString &)> m_sink;
    bool m_clearData = false;
};

} // namespace tabulon
