/*
 * Reads per-game vote files, made of ';'-separated lines of user and vote after a header, and
 * turns them into histograms, cross-game comparisons, a 10 by 10 correlation matrix and text
 * summaries. ForEachVote does all the reading: it case-folds user names, skips lines whose vote is
 * not a finite number, and returns the line count used as a game's voter total. VoteSlot maps raw
 * votes to slots 1 to 10, with 0 for anything off that scale, and RoundedVotes keeps one slot per
 * user. VoteSummary gathers each user's raw votes across two or three files and hands them to
 * TwoGames or ThreeGames for counting and wording.
 */
#include "analysis/votecompare.h"

#include "common/commatext.h"
#include "common/dates.h"
#include "common/textfile.h"
#include "common/textutil.h"
#include "settings/settings.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <cmath>

using namespace Qt::StringLiterals;

namespace tabulon {

// NaN fails both tests and also gives 0. Otherwise the rounded vote must be 1 to 10: for example,
// 7.6 gives 8, 0.3 gives 0 and 10.7 gives 0.
int VoteSlot(double vote)
{
    // Far outside the scale there is nothing to round (and no int to hold it).
    if (!(vote > -1 && vote < 12))
        return 0;
    const int rounded = Round(vote);
    return rounded >= 1 && rounded <= 10 ? rounded : 0;
}

qsizetype ForEachVote(const QString &file, const QLocale &locale,
                      const std::function<void(QString &&, double)> &fn)
{
    TextFileLines lines(file);
    qsizetype count = 0;
    // The first line is the header. It is not counted, but it still goes through the parsing below
    // and reaches fn only if its second field reads as a number.
    bool header = true;
    while (lines.next()) {
        if (header)
            header = false;
        else
            ++count;
        // Fields are separated by ';'. A line needs a user field and a vote field; any further
        // fields are ignored.
        CommaTextReader reader(lines.line(), u';');
        if (!reader.next())
            continue;
        // The reader's item is a view that the next item may replace.
        QString user = reader.item().toString();
        if (!reader.next())
            continue;
        bool ok = false;
        // The vote is read with the given locale, so the file's decimal separator must match it.
        const double vote = locale.toDouble(reader.item(), &ok);
        if (!ok || !std::isfinite(vote))
            continue;
        fn(std::move(user).toCaseFolded(), vote);
    }
    // The count includes lines skipped for a bad vote, so it is the number of lines after the
    // header, not of users.
    return count;
}

TObjectVotes LoadVoteHistogram(const QString &file, const QLocale &locale)
{
    TObjectVotes votes;
    votes.Filename = file;
    // Votes off the 1 to 10 scale are dropped. A user with several lines is counted once for each
    // line.
    ForEachVote(file, locale, [&votes](QString &&, double vote) {
        if (const int slot = VoteSlot(vote))
            ++votes.arVotes[size_t(slot)];
    });
    return votes;
}

QString VotesFileName(const Settings &settings, qint64 id)
{
    return settings.dataFolder(settings.csvpath) + u"votes_"_s + PaddedId(id) + u".csv"_s;
}

QList<VoteGame> VoteGames(const QStringList &gameList, const Settings &settings)
{
    QList<VoteGame> games;
    for (qsizetype i = 1; i < gameList.size(); ++i) {
        const QStringList fields = SplitCommaText(gameList.at(i));
        if (fields.size() < 6)
            continue;
        const std::optional<int> id = ParseInteger(fields.at(0));
        const std::optional<int> year = ParseInteger(fields.at(5));
        if (!id || !year || *id <= 0)
            continue;
        const QString file = VotesFileName(settings, *id);
        // Only games whose votes file exists are listed.
        if (QFileInfo(file).isFile())
            games.append({fields.at(1), *year, file});
    }
    return games;
}

QString VoteGameLine(const QStringList &lines, const QString &name, int year)
{
    // The year is added only when the lines already hold this name, so a second game of the same
    // name shows its year.
    if (lines.contains(name, Qt::CaseInsensitive))
        return name + u" ("_s + QString::number(year) + u')';
    return name;
}

namespace {

// The rounded vote of each user of a file, the first line of a user winning
// (names matched without regard to case).
QHash<QString, int> RoundedVotes(const QString &file, const QLocale &locale)
{
    QHash<QString, int> users;
    ForEachVote(file, locale, [&users](QString &&user, double vote) {
        // An off-scale vote is stored as slot 0, so the user still counts as a voter.
        if (!users.contains(user))
            users.insert(std::move(user), VoteSlot(vote));
    });
    return users;
}

QString AverageText(double sum, int count, const QLocale &locale)
{
    // A dash is shown when nothing was counted, so no division by zero happens.
    return count > 0 ? LocaleShortest(sum / count, locale) : u"-"_s;
}

} // namespace

VoteComparison CompareVotes(const QString &file1, const QString &file2, bool only,
                            const QLocale &locale)
{
    QHash<QString, int> users = RoundedVotes(file1, locale);
    QSet<QString> onSecond;
    ForEachVote(file2, locale, [&](QString &&user, double) { onSecond.insert(std::move(user)); });
    VoteComparison result;
    for (auto it = users.cbegin(); it != users.cend(); ++it) {
        // With only set, users found in the second file are kept; without it, only those missing
        // from it.
        if (onSecond.contains(it.key()) != only)
            continue;
        // users also counts slot-0 users, while bars and sum take only slots 1 to 10. The foot
        // text's average divides sum by users.
        ++result.users;
        if (it.value() > 0) {
            ++result.bars[size_t(it.value())];
            result.sum += it.value();
        }
    }
    return result;
}

QString ComparisonFootText(const QString &game1, const QString &game2, bool only,
                           const VoteComparison &comparison, const QLocale &locale)
{
    const QString average = AverageText(comparison.sum, comparison.users, locale);
    if (only)
        return u"Votes for "_s + game1 + u" from users that have also voted "_s + game2 +
               u" (avg: "_s + average + u')';
    return u"Votes from users that have voted "_s + game1 + u" but not "_s + game2 + u" (avg: "_s +
           average + u')';
}

CorrelationMatrix LoadCorrelation(const QString &file1, const QString &file2, const QLocale &locale)
{
    const QHash<QString, int> users = RoundedVotes(file1, locale);
    CorrelationMatrix matrix;
    // Every line of the second file counts, so a user repeated there adds once per line. The first
    // file's vote is the user's first line there.
    ForEachVote(file2, locale, [&](QString &&user, double vote) {
        const auto found = users.constFind(user);
        if (found == users.cend())
            return;
        const int b = VoteSlot(vote);
        // Cell [a][b] counts users with rounded vote a on the first game and b on the second. An
        // off-scale vote on either side leaves the user out.
        if (found.value() > 0 && b > 0)
            ++matrix.arVotes[size_t(found.value())][size_t(b)];
    });
    return matrix;
}

QStringList CorrelationLines(const CorrelationMatrix &matrix)
{
    QStringList lines;
    // Ten lines, one per first-game vote from 1 to 10, each holding ten ';'-separated counts for
    // second-game votes 1 to 10.
    for (int a = 1; a <= 10; ++a) {
        QStringList cells;
        for (int b = 1; b <= 10; ++b)
            cells.append(QString::number(matrix.cell(a, b)));
        lines.append(cells.join(u';'));
    }
    return lines;
}

QString CorrelationFileName(const Settings &settings)
{
    return settings.dataFolder(settings.csvpath) + u"corr.csv"_s;
}

QString LocaleShortest(double value, const QLocale &locale)
{
    // ShortestDecimal writes '.', which is then swapped for the locale's decimal point; for
    // example, 7.5 becomes 7,5 in a comma locale.
    QString text = ShortestDecimal(value);
    text.replace(u'.', locale.decimalPoint());
    return text;
}

namespace {

// One user's votes on the compared games; -1: no vote there.
struct TObjectVotesCompare
{
    // -1 marks a missing vote, so a vote of exactly -1 in a file reads as no vote.
    std::array<double, 3> votes{-1, -1, -1};
    bool voted(int k) const { return votes[size_t(k)] != -1; }
};

struct Counter
{
    int count = 0;
    double sum = 0;
    void add(double vote = 0)
    {
        ++count;
        sum += vote;
    }
};

class SummaryText
{
public:
    SummaryText(const QLocale &locale, int base) : m_locale(locale), m_base(base) {}
    // Counts are formatted with the locale's thousands grouping.
    QString n(int count) const { return FormatThousands(count, m_locale); }
    QString p(int count) const
    {
        // The percentage of the base, rounded: for example, 25 of 80 gives 31. With a base of 0 it
        // shows 0.
        return m_base > 0 ? QString::number(Round(count * 100.0 / m_base)) : u"0"_s;
    }
    QString np(const Counter &c) const { return n(c.count) + u" ("_s + p(c.count) + u"%)"_s; }

private:
    const QLocale &m_locale;
    int m_base;
};

QString TwoGames(const QStringList &g, const std::array<qsizetype, 3> &voters,
                 const QList<TObjectVotesCompare> &entries, bool full, const QLocale &locale)
{
    Counter both, higher1, higher2, same;
    for (const TObjectVotesCompare &e : entries) {
        // Only users who voted both games are compared, and the percentages below use their count
        // as the base.
        if (!e.voted(0) || !e.voted(1))
            continue;
        both.add();
        const double v1 = e.votes[0];
        const double v2 = e.votes[1];
        if (v1 > v2)
            higher1.add(v1);
        else if (v2 > v1)
            higher2.add(v2);
        else
            same.add(v1);
    }
    const SummaryText t(locale, both.count);
    QStringList lines = {
        u"Users that have voted "_s + g[0] + u": "_s + t.n(int(voters[0])),
        u"Users that have voted "_s + g[1] + u": "_s + t.n(int(voters[1])),
        u"Users that have voted both games: "_s + t.n(both.count),
        u"Users that gave an higher vote to "_s + g[0] + u": "_s + t.np(higher1),
        u"Users that gave an higher vote to "_s + g[1] + u": "_s + t.np(higher2),
        u"Users that gave the same vote: "_s + t.np(same),
    };
    if (full) {
        // The full form adds the average of each group's vote and repeats the lines in Italian.
        lines << u"---"_s << u"Avg1: "_s + AverageText(higher1.sum, higher1.count, locale)
              << u"Avg2: "_s + AverageText(higher2.sum, higher2.count, locale)
              << u"AvgE: "_s + AverageText(same.sum, same.count, locale) << u"---"_s
              << t.n(int(voters[0])) + u" hanno votato "_s + g[0]
              << t.n(int(voters[1])) + u" hanno votato "_s + g[1]
              << t.n(both.count) + u" hanno votato entrambi i giochi"_s
              << t.np(higher1) + u" hanno dato un voto più alto a "_s + g[0]
              << t.np(higher2) + u" hanno dato un voto più alto a "_s + g[1]
              << t.np(same) + u" hanno dato lo stesso voto"_s;
    }
    return lines.join(u'\n');
}

QString ThreeGames(const QStringList &g, const std::array<qsizetype, 3> &voters,
                   const QList<TObjectVotesCompare> &entries, bool full, const QLocale &locale)
{
    Counter all, o12, o13, o23;
    std::array<Counter, 3> higher;
    Counter s12, s13, s23, sa;
    for (const TObjectVotesCompare &e : entries) {
        const int votedCount = int(e.voted(0)) + int(e.voted(1)) + int(e.voted(2));
        // A user with exactly two votes only goes to the pair counter of the two games voted; for
        // example, votes on games 1 and 3 count in o13.
        if (votedCount == 2) {
            (!e.voted(2) ? o12 : !e.voted(1) ? o13 : o23).add();
            continue;
        }
        if (votedCount != 3)
            continue;
        all.add();
        const double v1 = e.votes[0];
        const double v2 = e.votes[1];
        const double v3 = e.votes[2];
        // A single highest vote goes to that game. A tie for highest between two games goes to
        // their pair, and only three equal votes reach sa.
        if (v1 > v2 && v1 > v3)
            higher[0].add();
        else if (v2 > v1 && v2 > v3)
            higher[1].add();
        else if (v3 > v1 && v3 > v2)
            higher[2].add();
        else if (v1 == v2 && v1 > v3)
            s12.add();
        else if (v1 == v3 && v1 > v2)
            s13.add();
        else if (v2 == v3 && v2 > v1)
            s23.add();
        else
            sa.add();
    }
    // Percentages are of the users who voted all three games.
    const SummaryText t(locale, all.count);
    QStringList lines;
    for (int k = 0; k < 3; ++k)
        lines << u"Users that have voted "_s + g[k] + u": "_s + t.n(int(voters[size_t(k)]));
    lines << u"Users that have voted "_s + g[0] + u" and "_s + g[1] + u": "_s + t.n(o12.count)
          << u"Users that have voted "_s + g[0] + u" and "_s + g[2] + u": "_s + t.n(o13.count)
          << u"Users that have voted "_s + g[1] + u" and "_s + g[2] + u": "_s + t.n(o23.count)
          << u"Users that have voted all games: "_s + t.n(all.count);
    for (int k = 0; k < 3; ++k)
        lines << u"Users that gave an higher vote to "_s + g[k] + u": "_s + t.np(higher[size_t(k)]);
    lines << u"Users that gave the same vote to "_s + g[0] + u" and "_s + g[1] + u": "_s + t.np(s12)
          << u"Users that gave the same vote to "_s + g[0] + u" and "_s + g[2] + u": "_s + t.np(s13)
          << u"Users that gave the same vote to "_s + g[1] + u" and "_s + g[2] + u": "_s + t.np(s23)
          << u"Users that gave the same vote to all games: "_s + t.np(sa);
    if (full) {
        lines << u"---"_s;
        for (int k = 0; k < 3; ++k)
            lines << t.n(int(voters[size_t(k)])) + u" hanno votato "_s + g[k];
        lines << t.n(o12.count) + u" hanno votato "_s + g[0] + u" e "_s + g[1]
              << t.n(o13.count) + u" hanno votato "_s + g[0] + u" e "_s + g[2]
              << t.n(o23.count) + u" hanno votato "_s + g[1] + u" e "_s + g[2]
              << t.n(all.count) + u" hanno votato tutti e tre i giochi"_s;
        for (int k = 0; k < 3; ++k)
            lines << t.np(higher[size_t(k)]) + u" hanno dato un voto più alto a "_s + g[k];
        lines << t.np(s12) + u" hanno dato un voto più alto a "_s + g[0] + u" e "_s + g[1]
              << t.np(s13) + u" hanno dato un voto più alto a "_s + g[0] + u" e "_s + g[2]
              << t.np(s23) + u" hanno dato un voto più alto a "_s + g[1] + u" e "_s + g[2]
              << t.np(sa) + u" hanno dato lo stesso voto"_s;
    }
    return lines.join(u'\n');
}

} // namespace

QString VoteSummary(const QStringList &names, const QStringList &files, bool full,
                    const QLocale &locale)
{
    const qsizetype games = std::min(names.size(), files.size());
    // Only two or three games are compared; any other count gives an empty text.
    if (games < 2 || games > 3)
        return QString();
    QHash<QString, qsizetype> index;
    QList<TObjectVotesCompare> entries;
    std::array<qsizetype, 3> voters{};
    for (qsizetype k = 0; k < games; ++k) {
        // Each game's voter count is ForEachVote's line count. entries holds one row per distinct
        // case-folded user across all files.
        voters[size_t(k)] = ForEachVote(files[k], locale, [&](QString &&user, double vote) {
            auto found = index.find(user);
            if (found == index.end()) {
                found = index.insert(std::move(user), entries.size());
                entries.append(TObjectVotesCompare());
            }
            double &slot = entries[found.value()].votes[size_t(k)];
            // On the first game a user's first line counts; on the others
            // each line sets the vote again.
            if (k > 0 || slot == -1)
                slot = vote;
        });
    }
    return games == 2 ? TwoGames(names, voters, entries, full, locale)
                      : ThreeGames(names, voters, entries, full, locale);
}

} // namespace tabulon
