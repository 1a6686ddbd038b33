#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <map>

namespace tabulon {

class Downloader;
class RunControl;
struct Session;

// The score of one candidate user or game: the votes added so far, each
// scored v, or 11 - v when Reverse (the entity first showed up on a game the
// person rated low, so agreeing means voting low too).
class TObjectAverage
{
public:
    void Start(double fPara, bool bTop);
    void Add(double fPara);
    // (Total + (iCap - Number) x 5.5) / iCap: every vote an entity lacks up
    // to iCap counts as the middle of the 1-10 scale. 0 when iCap is 0.
    double Average(int iCap) const;

    double Total() const { return FTotal; }
    int Number() const { return FNumber; }
    bool Reverse() const { return FReverse; }

private:
    double score(double vote) const { return FReverse ? 11.0 - vote : vote; }

    double FTotal = 0.0;
    int FNumber = 0;
    bool FReverse = false;
};

// Names in ascending order, letter case ignored; one entry per name however
// it is written.
struct CaseInsensitiveLess
{
    bool operator()(const QString &a, const QString &b) const
    {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    }
};
using ScoredList = std::map<QString, TObjectAverage, CaseInsensitiveLess>;

// The best n entries, best first: the entries are scored by Average with the
// largest Number of the list as cap; among equal scores the one that comes
// first in name order stays ahead. Fewer entries than n give fewer names
// (no empty ones); n below 1 gives none.
QStringList SelectBest(const ScoredList &list, int n);

// One of the person's rated games.
struct RatedGame
{
    double vote = 0.0;
    qint64 id = 0;
    QString paddedId;
};

// The ID list read for the advice: the rated games by ascending vote (equal
// votes by padded ID), and the padded ID of every line, rated or not (the
// games never to recommend). The vote is field 2 with "." read as the
// decimal separator.
struct RatedGames
{
    QList<RatedGame> ordered;
    QSet<QString> exclusion;
};
RatedGames ReadRatedGames(const QStringList &idList);

// Adds one game's vote rows ("USER";VOTE;...) to the candidate users: the
// current user's own rows (upperUser, letter case ignored) and rows without
// a numeric vote are skipped; with buddies, users not among them too
// (buddies holds case-folded names). A new user starts with bTop, a known
// one keeps the Reverse of the pool it first showed up in.
void GatherVotes(ScoredList &users, const QStringList &voteRows, const QString &upperUser,
                 bool bTop, const QSet<QString> *buddies);

struct WhatToBuyOutcome
{
    enum class Status {
        Done,    // users found: the ID list holds the games to buy
        NoUsers, // "No users/geekbuddies found": the report only
        Stopped, // nothing written, nothing changed
        Failed   // an error ended the run: nothing changed
    };
    Status status = Status::Failed;
    QStringList report; // the lines of "whattobuy.txt"
    QStringList users;  // the chosen users, best first
    QStringList games;  // the recommended IDs, best first
    bool startLoad = false;
};

// "whattobuy.txt" in the program folder.
QString WhatToBuyReportFileName(const Session &session);

// "What to buy?": the person's top and bottom rated games of the ID list,
// the votes of other users on them, the users who agree best, their
// collections, and the best-scored games not yet in the ID list, which
// replace the ID list. The report is written whole; the user box and the
// list action are as before the run. A stopped or failed run writes nothing
// and leaves the ID list as it was. Busy state, in-progress flag, progress
// texts and messages go through run. With startLoad the caller runs the
// game loader next.
WhatToBuyOutcome RunWhatToBuy(Session &session, RunControl &run, Downloader &downloader);

} // namespace tabulon
