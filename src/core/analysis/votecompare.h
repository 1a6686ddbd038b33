#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <functional>

namespace tabulon {

struct Settings;

// A vote's bar on the 1 to 10 scale: the vote rounded, halves to even
// (6.5 gives 6, 7.5 gives 8); 0 when that lies outside 1 to 10.
int VoteSlot(double vote);

// Walks the numeric votes of a votes file ("user";vote;...): fn(user, vote)
// for every line whose second field reads as a number in the locale, in
// file order; the user's name comes case-folded, the key every comparison
// matches users by. The header, lines with fewer than two fields and votes that
// are no finite number are passed over. A missing file has no votes.
// Returns the number of lines after the header (the game's voter count).
qsizetype ForEachVote(const QString &file, const QLocale &locale,
                      const std::function<void(QString &&user, double vote)> &fn);

// One game's histogram: arVotes[k] is the number of votes whose rounded
// value is k (1 to 10; slot 0 is unused).
class TObjectVotes
{
public:
    std::array<int, 11> arVotes{};
    QString Filename;

    int GetVote(int index) const { return index >= 1 && index <= 10 ? arVotes[index] : 0; }
    void SetVote(int index, int value)
    {
        if (index >= 1 && index <= 10)
            arVotes[index] = value;
    }
};
TObjectVotes LoadVoteHistogram(const QString &file, const QLocale &locale = QLocale());

// The votes file of a game in the CSV folder: "votes_" + padded ID + ".csv".
QString VotesFileName(const Settings &settings, qint64 id);

// A game the votes window can list: its name, year and votes file.
struct VoteGame
{
    QString name;
    int year = 0;
    QString file;
};
// The games of the game list (header first) that have a votes file: lines
// with at least six fields, an integer ID and an integer year.
QList<VoteGame> VoteGames(const QStringList &gameList, const Settings &settings);
// The list's line for a game: the name, or "name (year)" when a line of
// that name (case ignored) is already among the lines.
QString VoteGameLine(const QStringList &lines, const QString &name, int year);

// "Votes 1 (not 2)" and "Votes 1 (only 2)": game 1's voters that have no
// numeric vote on game 2 (only false) or that have one (only true), with
// their rounded votes on game 1 per bar.
struct VoteComparison
{
    std::array<int, 11> bars{}; // bars[1..10]
    int users = 0;              // includes the votes that round outside 1 to 10
    double sum = 0;             // of the rounded votes within 1 to 10
};
VoteComparison CompareVotes(const QString &file1, const QString &file2, bool only,
                            const QLocale &locale = QLocale());
// The chart's foot text for the comparison. With no user left the
// average is "-".
QString ComparisonFootText(const QString &game1, const QString &game2, bool only,
                           const VoteComparison &comparison, const QLocale &locale = QLocale());

// arVotes[a][b]: the users with rounded vote a on game 1 and b on game 2.
// A vote that rounds outside 1 to 10 has no cell and is left out.
struct CorrelationMatrix
{
    std::array<std::array<int, 11>, 11> arVotes{};
    int cell(int a, int b) const { return arVotes[size_t(a)][size_t(b)]; }
};
CorrelationMatrix LoadCorrelation(const QString &file1, const QString &file2,
                                  const QLocale &locale = QLocale());
// Ten lines of ten counts separated by ";" (line x: cells [x][1..10]).
QStringList CorrelationLines(const CorrelationMatrix &matrix);
// "corr.csv" in the CSV folder.
QString CorrelationFileName(const Settings &settings);

// The "Summary" text of two or three games (names are the list's lines):
// who voted which, and which game each user preferred; the extended lines
// follow with full. A percentage over no users is 0, an average over none
// is written "-".
QString VoteSummary(const QStringList &names, const QStringList &files, bool full,
                    const QLocale &locale = QLocale());

// A number as the shortest decimal text with up to 15 significant digits
// and the locale's decimal separator.
QString LocaleShortest(double value, const QLocale &locale = QLocale());

} // namespace tabulon
