/*
 * Tests the vote-file analysis. It covers reading a game's semicolon-separated votes into ten
 * bars, rounding a vote to its bar, the matrix of paired votes of two games, the comparison of
 * users who voted one game with or without the other, the text summaries for two or three games,
 * and picking the games that have a votes file. WriteVotes builds small files for the edge cases,
 * and two fixture files hold the mixed lines described where they are declared.
 */
#include "analysis/votecompare.h"
#include "common/textfile.h"
#include "settings/settings.h"
#include "tempfolder.h"

#include <QTest>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

const QString kHeader = u"\"user\";\"vote\";\"comment\";\"game_id\""_s;

// A votes file of (user, vote as written) rows.
QString WriteVotes(const TempFolder &folder, const QString &name,
                   const QList<QPair<QString, QString>> &rows)
{
    // The vote is written without quotes, exactly as given, so tests can pass "7,5" or text that
    // is not a number; the game ID is always 000001.
    QStringList lines = {kHeader};
    for (const auto &[user, vote] : rows)
        lines.append(u'"' + user + u"\";"_s + vote + u";\"\";000001"_s);
    return folder.write(name, EncodeLines(lines, true));
}

QList<int> Bars(const std::array<int, 11> &counts)
{
    // Index 0 is dropped, so positions 0 to 9 of the result are bars 1 to 10.
    return QList<int>(counts.begin() + 1, counts.end());
}

} // namespace

class TestVoteCompare : public QObject
{
    Q_OBJECT

    // Two games' votes: ragged lines, a repeated user, names differing in
    // case, a header, votes that are no number or round outside the scale.
    const QString game1 = fixturePath(u"analysis/votes/votes_000013.csv"_s);
    const QString game2 = fixturePath(u"analysis/votes/votes_000822.csv"_s);

private slots:
    void histogramCountsEveryNumericVote()
    {
        // 7.5 and 8 fall into bar 8, 6.5 into 6, 10 into 10, the user's
        // second line (3) counts too, 0.4 and the words count nowhere.
        const TObjectVotes votes = LoadVoteHistogram(game1);
        QCOMPARE(Bars(votes.arVotes), (QList<int>{0, 0, 1, 0, 0, 1, 1, 2, 0, 1}));
        QCOMPARE(votes.Filename, game1);
        // GetVote reads a bar by its number; 0 and 11 are outside 1 to 10 and return 0.
        QCOMPARE(votes.GetVote(8), 2);
        QCOMPARE(votes.GetVote(0), 0);
        QCOMPARE(votes.GetVote(11), 0);
    }

    void votesFollowTheLocale()
    {
        TempFolder folder;
        const QString file =
            WriteVotes(folder, u"v.csv"_s, {{u"a"_s, u"7,5"_s}, {u"b"_s, u"6,5"_s}});
        // In German "7,5" is 7.5, which rounds to the even 8, and "6,5" rounds to 6, so positions
        // 7 and 5 each hold one vote.
        QCOMPARE(Bars(LoadVoteHistogram(file, QLocale(QLocale::German)).arVotes),
                 (QList<int>{0, 0, 0, 0, 0, 1, 0, 1, 0, 0}));
        // In a "." locale "7,5" is no number.
        QCOMPARE(Bars(LoadVoteHistogram(file, QLocale::c()).arVotes), QList<int>(10, 0));
    }

    void slotsRoundHalvesToEven_data()
    {
        QTest::addColumn<double>("vote");
        QTest::addColumn<int>("slot");
        QTest::addRow("6.5") << 6.5 << 6;
        // 7.5 is halfway between 7 and 8 and goes to the even 8.
        QTest::addRow("7.5") << 7.5 << 8;
        QTest::addRow("10") << 10.0 << 10;
        // 10.5 rounds down to the even 10, so it still falls in bar 10.
        QTest::addRow("10.5") << 10.5 << 10;
        // 10.6 rounds to 11, which is outside the scale, so it gets slot 0.
        QTest::addRow("10.6") << 10.6 << 0;
        // 0.5 rounds to the even 0, which is not a bar.
        QTest::addRow("0.5") << 0.5 << 0;
        QTest::addRow("1.49") << 1.49 << 1;
        QTest::addRow("-3") << -3.0 << 0;
        // Values too large for an int also fall into slot 0 instead of wrapping around.
        QTest::addRow("1e300") << 1e300 << 0;
    }
    void slotsRoundHalvesToEven()
    {
        QFETCH(double, vote);
        QFETCH(int, slot);
        QCOMPARE(VoteSlot(vote), slot);
    }

    void correlationMatrixAndFile()
    {
        // Users of game 1 (first line wins; case ignored) against every
        // line of game 2: ann 8/9, bob 6/BOB 6, dan 8/8, cat 10/7.5.
        const CorrelationMatrix m = LoadCorrelation(game1, game2);
        const QStringList lines = CorrelationLines(m);
        QCOMPARE(lines.size(), 10);
        QCOMPARE(lines[5], u"0;0;0;0;0;1;0;0;0;0"_s);
        QCOMPARE(lines[7], u"0;0;0;0;0;0;0;1;1;0"_s);
        QCOMPARE(lines[9], u"0;0;0;0;0;0;0;1;0;0"_s);
        for (int x : {0, 1, 2, 3, 4, 6, 8})
            QCOMPARE(lines[x], u"0;0;0;0;0;0;0;0;0;0"_s);

        // One user with 7 and 9: a single cell, and a user listed twice on
        // game 2 counts twice.
        TempFolder folder;
        const QString a = WriteVotes(folder, u"a.csv"_s, {{u"u"_s, u"7"_s}});
        const QString b = WriteVotes(folder, u"b.csv"_s, {{u"u"_s, u"9"_s}, {u"x"_s, u"9"_s}});
        QCOMPARE(CorrelationLines(LoadCorrelation(a, b))[6], u"0;0;0;0;0;0;0;0;1;0"_s);
        const QString twice = WriteVotes(folder, u"c.csv"_s, {{u"U"_s, u"9"_s}, {u"u"_s, u"9"_s}});
        // cell takes slot numbers directly. "U" and "u" on the second game both match the one user
        // and count twice.
        QCOMPARE(LoadCorrelation(a, twice).cell(7, 9), 2);
    }

    void comparisonViews_data()
    {
        QTest::addColumn<bool>("swap");
        QTest::addColumn<bool>("only");
        QTest::addColumn<QList<int>>("bars");
        QTest::addColumn<int>("users");
        QTest::addColumn<QString>("foot");
        // eve's 0.4 rounds outside the scale: a user in the divisor, in no bar.
        QTest::addRow("1 not 2") << false << false << QList<int>{0, 0, 0, 0, 0, 0, 1, 0, 0, 0} << 2
                                 << u"Votes from users that have voted A but not B (avg: 3.5)"_s;
        // Slots 8, 6, 8 and 10 give 32 / 4 = 8.
        QTest::addRow("1 only 2") << false << true << QList<int>{0, 0, 0, 0, 0, 1, 0, 2, 0, 1} << 4
                                  << u"Votes for A from users that have also voted B (avg: 8)"_s;
        QTest::addRow("2 not 1") << true << false << QList<int>{0, 0, 0, 0, 1, 0, 0, 0, 0, 0} << 1
                                 << u"Votes from users that have voted B but not A (avg: 5)"_s;
        // Game 2's votes 9, 6, 8 and 7.5, which rounds to 8, give 31 / 4 = 7.75.
        QTest::addRow("2 only 1") << true << true << QList<int>{0, 0, 0, 0, 0, 1, 0, 2, 1, 0} << 4
                                  << u"Votes for B from users that have also voted A (avg: 7.75)"_s;
    }
    void comparisonViews()
    {
        QFETCH(bool, swap);
        QFETCH(bool, only);
        QFETCH(QList<int>, bars);
        QFETCH(int, users);
        QFETCH(QString, foot);
        const VoteComparison c =
            swap ? CompareVotes(game2, game1, only) : CompareVotes(game1, game2, only);
        QCOMPARE(Bars(c.bars), bars);
        QCOMPARE(c.users, users);
        QCOMPARE(ComparisonFootText(swap ? u"B"_s : u"A"_s, swap ? u"A"_s : u"B"_s, only, c), foot);
    }

    void comparisonWithNoUserLeft()
    {
        TempFolder folder;
        const QString a = WriteVotes(folder, u"a.csv"_s, {{u"u"_s, u"7"_s}});
        const VoteComparison c = CompareVotes(a, a, false);
        // A file compared with itself leaves no one who voted only one of them. With 0 users the
        // average is written as "-".
        QCOMPARE(c.users, 0);
        QCOMPARE(ComparisonFootText(u"A"_s, u"A"_s, false, c, QLocale::c()),
                 u"Votes from users that have voted A but not A (avg: -)"_s);
        // A missing second file: nobody voted it.
        QCOMPARE(CompareVotes(a, folder.file(u"none.csv"_s), false).users, 1);
        QCOMPARE(CompareVotes(a, folder.file(u"none.csv"_s), true).users, 0);
    }

    void summaryOfTwoGames()
    {
        TempFolder folder;
        // u1 8/8 the same, u2 7/9 higher on B, u3 9/6 higher on A; u4 and
        // u5 voted one game only; a second line of u1 on A is not read.
        const QString a = WriteVotes(folder, u"a.csv"_s,
                                     {{u"u1"_s, u"8"_s},
                                      {u"u2"_s, u"7"_s},
                                      {u"u3"_s, u"9"_s},
                                      {u"u4"_s, u"5"_s},
                                      {u"U1"_s, u"2"_s}});
        const QString b = WriteVotes(
            folder, u"b.csv"_s,
            {{u"u1"_s, u"8"_s}, {u"u2"_s, u"9"_s}, {u"U3"_s, u"6"_s}, {u"u5"_s, u"4"_s}});
        const QStringList names = {u"Alpha"_s, u"Beta"_s};
        const QStringList base = {
            u"Users that have voted Alpha: 5"_s,
            u"Users that have voted Beta: 4"_s,
            u"Users that have voted both games: 3"_s,
            u"Users that gave an higher vote to Alpha: 1 (33%)"_s,
            u"Users that gave an higher vote to Beta: 1 (33%)"_s,
            u"Users that gave the same vote: 1 (33%)"_s,
        };
        // The Alpha count is 5, one for each line including the repeated U1, while pairing uses
        // only u1's first vote. U3 pairs with u3 because case is ignored, so 3 users voted both,
        // and each share is 1 of 3, shown as 33%.
        QCOMPARE(VoteSummary(names, {a, b}, false).split(u'\n'), base);
        const QStringList full = base + QStringList{
                                            u"---"_s,
                                            u"Avg1: 9"_s,
                                            u"Avg2: 9"_s,
                                            u"AvgE: 8"_s,
                                            u"---"_s,
                                            u"5 hanno votato Alpha"_s,
                                            u"4 hanno votato Beta"_s,
                                            u"3 hanno votato entrambi i giochi"_s,
                                            u"1 (33%) hanno dato un voto più alto a Alpha"_s,
                                            u"1 (33%) hanno dato un voto più alto a Beta"_s,
                                            u"1 (33%) hanno dato lo stesso voto"_s,
                                        };
        // With the second argument true, the summary adds the lines after the first "---".
        QCOMPARE(VoteSummary(names, {a, b}, true).split(u'\n'), full);
    }

    void summaryOfTwoGamesWithoutCommonVoters()
    {
        TempFolder folder;
        const QString a = WriteVotes(folder, u"a.csv"_s, {{u"u1"_s, u"8"_s}});
        const QString b = folder.write(u"b.csv"_s, EncodeLines({kHeader}, true));
        const QStringList lines = VoteSummary({u"A"_s, u"B"_s}, {a, b}, true).split(u'\n');
        // A file with only its header counts as 0 voters.
        QCOMPARE(lines[1], u"Users that have voted B: 0"_s);
        // When no user voted both games, the shares are written as 0%, not divided by zero.
        QCOMPARE(lines[3], u"Users that gave an higher vote to A: 0 (0%)"_s);
        QCOMPARE(lines[7], u"Avg1: -"_s);
    }

    void summaryOfThreeGames()
    {
        TempFolder folder;
        // a 8,8,6 -> S12; b 8,8,8 -> SA; c 5,9,- -> O12; d 9,7,7 -> H1;
        // e -,4,4 -> O23; f 7,-,- counts nowhere.
        const QString g1 = WriteVotes(folder, u"1.csv"_s,
                                      {{u"a"_s, u"8"_s},
                                       {u"b"_s, u"8"_s},
                                       {u"c"_s, u"5"_s},
                                       {u"d"_s, u"9"_s},
                                       {u"f"_s, u"7"_s}});
        const QString g2 = WriteVotes(folder, u"2.csv"_s,
                                      {{u"a"_s, u"8"_s},
                                       {u"b"_s, u"8"_s},
                                       {u"c"_s, u"9"_s},
                                       {u"d"_s, u"7"_s},
                                       {u"e"_s, u"4"_s}});
        const QString g3 =
            WriteVotes(folder, u"3.csv"_s,
                       {{u"a"_s, u"6"_s}, {u"b"_s, u"8"_s}, {u"d"_s, u"7"_s}, {u"e"_s, u"4"_s}});
        const QStringList names = {u"X"_s, u"Y"_s, u"Z"_s};
        // Shares are taken from the 3 users who voted all three games: a, b and d. The pair lines
        // count only users who voted exactly those two games, which are c and e.
        const QStringList base = {
            u"Users that have voted X: 5"_s,
            u"Users that have voted Y: 5"_s,
            u"Users that have voted Z: 4"_s,
            u"Users that have voted X and Y: 1"_s,
            u"Users that have voted X and Z: 0"_s,
            u"Users that have voted Y and Z: 1"_s,
            u"Users that have voted all games: 3"_s,
            u"Users that gave an higher vote to X: 1 (33%)"_s,
            u"Users that gave an higher vote to Y: 0 (0%)"_s,
            u"Users that gave an higher vote to Z: 0 (0%)"_s,
            u"Users that gave the same vote to X and Y: 1 (33%)"_s,
            u"Users that gave the same vote to X and Z: 0 (0%)"_s,
            u"Users that gave the same vote to Y and Z: 0 (0%)"_s,
            u"Users that gave the same vote to all games: 1 (33%)"_s,
        };
        QCOMPARE(VoteSummary(names, {g1, g2, g3}, false).split(u'\n'), base);
        const QStringList full = VoteSummary(names, {g1, g2, g3}, true).split(u'\n');
        QCOMPARE(full.mid(0, base.size()), base);
        QCOMPARE(full.mid(base.size()), (QStringList{
                                            u"---"_s,
                                            u"5 hanno votato X"_s,
                                            u"5 hanno votato Y"_s,
                                            u"4 hanno votato Z"_s,
                                            u"1 hanno votato X e Y"_s,
                                            u"0 hanno votato X e Z"_s,
                                            u"1 hanno votato Y e Z"_s,
                                            u"3 hanno votato tutti e tre i giochi"_s,
                                            u"1 (33%) hanno dato un voto più alto a X"_s,
                                            u"0 (0%) hanno dato un voto più alto a Y"_s,
                                            u"0 (0%) hanno dato un voto più alto a Z"_s,
                                            u"1 (33%) hanno dato un voto più alto a X e Y"_s,
                                            u"0 (0%) hanno dato un voto più alto a X e Z"_s,
                                            u"0 (0%) hanno dato un voto più alto a Y e Z"_s,
                                            u"1 (33%) hanno dato lo stesso voto"_s,
                                        }));
    }

    void hundredThousandRows()
    {
        // A large file with ragged and non-numeric lines mixed in: every
        // numeric vote counts, the counts are grouped in thousands.
        TempFolder folder;
        QStringList lines = {kHeader};
        for (int i = 0; i < 100000; ++i) {
            // Every tenth line from i = 3 is text that is not a number, and every tenth from i = 7
            // has no vote field. The others vote i % 10 + 1, so bars 4 and 8 stay empty and every
            // other bar gets 10,000. Extra fields after the game ID are ignored.
            if (i % 10 == 3)
                lines.append(u"\"user%1\";n/a"_s.arg(i));
            else if (i % 10 == 7)
                lines.append(u"\"user%1\""_s.arg(i));
            else
                lines.append(u"\"user%1\";%2;\"\";000001;x;y"_s.arg(i).arg(i % 10 + 1));
        }
        const QString file = folder.write(u"big.csv"_s, EncodeLines(lines, true));
        const TObjectVotes votes = LoadVoteHistogram(file);
        QCOMPARE(Bars(votes.arVotes),
                 (QList<int>{10000, 10000, 10000, 0, 10000, 10000, 10000, 0, 10000, 10000}));
        const QString summary = VoteSummary({u"A"_s, u"B"_s}, {file, file}, false);
        // The per-game count is taken from all 100,000 lines, while the both-games count is
        // 80,000, the lines with a numeric vote. Counts are printed with thousands separators.
        QVERIFY2(summary.startsWith(u"Users that have voted A: 100,000\n"_s), qPrintable(summary));
        QVERIFY2(summary.contains(u"Users that have voted both games: 80,000\n"_s),
                 qPrintable(summary));
        // The users who vote 10, those with i % 10 of 9, pair with themselves in cell (10, 10).
        QCOMPARE(LoadCorrelation(file, file).cell(10, 10), 10000);
    }

    void gamesWithVotesFiles()
    {
        TempFolder folder;
        Settings s = Settings::defaults(folder.path());
        folder.write(u"csv/votes_000013.csv"_s, fixture(u"analysis/votes/votes_000013.csv"_s));
        folder.write(u"csv/votes_000822.csv"_s, fixture(u"analysis/votes/votes_000822.csv"_s));
        // Only the first two rows are kept. A row needs at least six fields, an integer ID and
        // year, and a file named csv/votes_<ID in six digits>.csv in the settings folder. The
        // quoted name keeps its comma as part of the name.
        const QStringList gameList = {
            u"id,name,a,b,c,year"_s,
            u"13,Catan,x,x,x,1995"_s,
            u"822,\"Carcassonne, Big Box\",x,x,x,2000"_s,
            u"14,NoFile,x,x,x,2001"_s,         // no votes file
            u"13,Short,x,x,x"_s,               // fewer than six fields
            u"abc,BadId,x,x,x,1999"_s,         // the ID no integer
            u"822,BadYear,x,x,x,circa 2000"_s, // the year no integer
        };
        const QList<VoteGame> games = VoteGames(gameList, s);
        QCOMPARE(games.size(), 2);
        QCOMPARE(games[0].name, u"Catan"_s);
        QCOMPARE(games[0].year, 1995);
        QCOMPARE(games[0].file, folder.file(u"csv/votes_000013.csv"_s));
        QCOMPARE(games[1].name, u"Carcassonne, Big Box"_s);

        // A name matching one in the list, with case ignored, gets its year in parentheses; any
        // other name is returned alone.
        QCOMPARE(VoteGameLine({u"Catan"_s}, u"CATAN"_s, 2015), u"CATAN (2015)"_s);
        QCOMPARE(VoteGameLine({u"Catan"_s}, u"Carcassonne"_s, 2000), u"Carcassonne"_s);
    }
};

QTEST_GUILESS_MAIN(TestVoteCompare)
#include "tst_votecompare.moc"
