#pragma once

#include <QList>
#include <QRandomGenerator>
#include <QString>

#include <memory>
#include <vector>

namespace tabulon {

class RunControl;

// One game of the pairwise ranking.
struct TRankObj
{
    QString Name;
    qint32 Win = 0;
    qint32 Fight = 0;
    qint32 ID = 0;
    QString Image; // the result file's "image" value: a picture path, possibly empty or stale

    // Share of duels won; exactly -1 for a game that never fought.
    double Rank() const;
    // The sort key: the share in billionths, rounded, as ten digits, so that
    // text order is the order of the share. Never-fought and never-won games
    // both give "0000000000".
    QString RankS() const;
    // The same key as a number.
    qint64 RankKey() const;
};

// Why a rank file gave no ranking.
struct RankFileStatus
{
    enum class Kind {
        Loaded,
        Missing,    // no such file: a ranking that has not begun
        Unreadable, // the file is there but is no rank file, or is damaged
    };
    Kind kind = Kind::Loaded;
    QString reason; // for Unreadable: what is wrong, for the person to read
    bool ok() const { return kind == Kind::Loaded; }
};

// The games of a pairwise ranking, kept in ascending order of their keys
// (equal keys allowed). Positions count from 0 in that order and change
// whenever a key changes, so code that must outlive a duel holds IDs.
// A position outside the list is ignored: getters give 0 or empty text.
class TRankList
{
public:
    TRankList();
    ~TRankList();
    TRankList(const TRankList &) = delete;
    TRankList &operator=(const TRankList &) = delete;

    // A new game with no duels, placed under the all-zero key.
    void Add(int iID, const QString &sName, const QString &sImage);
    void Delete(int iPara);
    int GetNum() const { return int(slRank.size()); }
    int GetID(int iPara) const;
    QString GetName(int iPara) const;
    QString GetImage(int iPara) const;
    double GetRank(int iPara) const;
    int GetWin(int iPara) const;
    int GetFight(int iPara) const;
    QString GetKey(int iPara) const;

    // Records one duel between the games at the two positions. When both
    // had fought before and the winner stood strictly below the loser, the
    // two exchange their records on top of the duel, so a surprise win moves
    // the winner up at once. The list is in order again on return.
    void Fight(int iWin, int iLose);

    // A uniformly random position; -1 for an empty list.
    int GetRandom();
    // A uniformly random position other than the given one; -1 when the
    // list has no other entry.
    int GetRandomOther(int iOther);
    // Seeds the generator, so tests can replay a sequence of pairs.
    void Seed(quint32 seed) { m_random.seed(seed); }

    // The first position (in list order) holding the ID, or -1.
    int FindID(int iID) const;
    // Forgets every duel.
    void Reset();
    void Clear();

    // Replaces the list by the contents of a rank file. A missing file, or
    // one that cannot be trusted (not a rank file, cut short, counts that
    // cannot be), leaves the list as it was and says why. The run control,
    // when given, sees one progress step per section and keeps the front end
    // responsive.
    RankFileStatus Load(const QString &sFilename, RunControl *progress = nullptr);
    // The same for text already read.
    RankFileStatus LoadText(const QString &text, RunControl *progress = nullptr);

    // Writes the games that have fought, atomically: the old file stays
    // until the new one is complete. When no game has fought, the file is
    // removed instead, so it always holds exactly the list's state.
    bool Save(const QString &sFilename, RunControl *progress = nullptr,
              QString *error = nullptr) const;
    // The rank file text of the games that have fought; empty when none has.
    QString SaveText(RunControl *progress = nullptr) const;

private:
    struct Entry
    {
        qint64 key = 0;
        std::unique_ptr<TRankObj> item;
    };

    const TRankObj *at(int iPara) const;
    // Recomputes the key of every entry with the ID and puts those entries
    // back in order.
    void UpdateKey(int iID);
    void Insert(Entry entry);

    std::vector<Entry> slRank;
    QRandomGenerator m_random;
};

} // namespace tabulon
