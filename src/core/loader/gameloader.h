#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace tabulon {

class Downloader;
class GameExtractor;
class GameSideData;
struct IdListLine;
class RunControl;
struct Session;

// How a run of the game loader ended.
struct LoadOutcome
{
    enum class Status {
        Completed, // result file and side files written
        Stopped,   // Stop pressed: nothing written
        Refused,   // a start check failed: nothing changed
        Failed     // the download engine ended the run: nothing written
    };
    Status status = Status::Refused;
    QString message;      // the text shown for Refused and Failed
    int linesRead = 0;    // ID-list lines the run went through
    int gamesWritten = 0; // game lines in the result
    int pricedGames = 0;
    double priceTotal = 0;
    QString priceLabel; // the price label text, empty when none
    // Games whose document could not be had, in list order; a completed run
    // names them ("2 games could not be downloaded: 193215, 4108").
    QList<qint64> unavailable;
    QString unavailableMessage;
    // What else the run could not get, one text each: cached documents that
    // were due for renewal and were used as they were because the site gave
    // no new one, side data of which a page could not be had. A completed
    // run with any of these, or with games not had, is incomplete.
    QStringList incomplete;
    bool isIncomplete() const { return !unavailable.isEmpty() || !incomplete.isEmpty(); }
};

// At most this many games in a row whose downloads fail the same transient
// way (no connection, no answer, a server fault) before the run ends: every
// later game would meet the same.
inline constexpr int kMaxTransientFailuresInRow = 5;

// The text naming the games that could not be downloaded (empty for none).
QString UnavailableGamesText(const QList<qint64> &ids);
// The text naming the games whose due cached documents were used because
// no new ones could be had (empty for none).
QString NotRenewedGamesText(const QList<qint64> &ids);

// Decides whether an assembled result line is kept; the field names are the
// result header's.
using LineFilter = std::function<bool(const QString &line, const QStringList &fieldNames)>;

// Turns the ID list into the result file: fetches or reuses each game's
// document, extracts its fields, applies the filters and writes the result
// file, the side tables and the alternate result.
class GameLoader
{
public:
    GameLoader(Session &session, RunControl &run, Downloader &downloader, GameSideData &sideData);

    // The filter language plugs in here; without a filter every line is kept.
    void setFilter(LineFilter filter) { m_filter = std::move(filter); }

    // batched: games whose documents must be downloaded are asked for
    // several in one request ("Use a single call"), each then kept in its
    // own cache file as a request for it alone would have left it.
    LoadOutcome run(bool batched);

private:
    struct RunState;

    // The steps of a run, in order. The empty text when the run may start,
    // else why not.
    QString startCheck(const QString &xmlFolder) const;
    bool needsDownload(const RunState &state, const QString &file) const;
    void fetchBatch(RunState &state, int index);
    void planLines(RunState &state) const;
    bool skipped(const RunState &state, qint64 id) const;
    void planReadAhead(RunState &state) const;
    void loadGame(RunState &state, int index);
    void fetchAndAdd(RunState &state, const IdListLine &line, qint64 id, int index);
    void passOver(RunState &state, qint64 id, const class DocumentUnavailable *reason) const;
    void addGame(RunState &state, GameExtractor &extractor, const IdListLine &line);
    bool keep(const RunState &state, const GameExtractor &extractor, const QString &result,
              const IdListLine &line) const;
    LoadOutcome finish(RunState &state);
    LoadOutcome stopped(RunState &state, int linesRead) const;

    QString gameUrl(const QString &ids) const;
    void showPrice(RunState &state) const;

    Session &m_session;
    RunControl &m_run;
    Downloader &m_downloader;
    GameSideData &m_sideData;
    LineFilter m_filter;
};

// Appends ",count" to the header and to every game line the number of game
// lines sharing its id (the text before the first comma); with remove, the
// second and later lines of each id are deleted.
void CountDuplicates(QStringList &slResult, bool remove);

// The price label: main currency, total with grouping and two decimals in
// the user's locale, and the share of priced games, e.g. "USD 1,234.50 (80%)".
QString PriceLabelText(const QString &currency, double total, int pricedGames, int addedGames);

} // namespace tabulon
