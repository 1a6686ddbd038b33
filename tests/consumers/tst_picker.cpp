/*
 * Checks how PickerCandidates filters a result table by the mark in the column for the chosen
 * player count, by the chosen mark level and by the expansion flag. It also checks how PickRandom
 * picks an index among the candidates through a RandomSource, and how the choice is read from and
 * written to the [picker] section of Tabulink.ini. The data-driven rows all run against kResult
 * with default settings, whose marks match the letters used there. The later tests swap in
 * configured marks, a seeded source and a temporary home folder.
 */
#include "consumers/picker.h"
#include "settings/settings.h"
#include "tempfolder.h"

#include <QRandomGenerator>
#include <QTest>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

// A result with player-count marks for 1 to 4 players (as "Use rec./best
// info" writes them), the expansion flag and a picture.
const QStringList kResult = {
    u"id,name,exp,1player,2player,3player,4player,image"_s,
    u"1,Solo,N,B,P,N,N,img/1.jpg"_s,
    u"2,Family,N,N,R,B,B,img/2.jpg"_s,
    u"3,Party,N,N,P,R,R,"_s,
    u"4,\"Family: More\",Y,N,R,B,B,img/4.jpg"_s,
    u"5,Short,N,N,B"_s, // ragged: too short for the image column
};

// Reduces candidates to their names, in candidate order, so a whole result can be compared with
// one QCOMPARE.
QStringList names(const QList<PickerCandidate> &candidates)
{
    QStringList out;
    for (const PickerCandidate &c : candidates)
        out << c.name;
    return out;
}

} // namespace

class TestPicker : public QObject
{
    Q_OBJECT
private slots:
    // Each row traces kResult's column for the player count. At 4 players Solo is N, so all marks
    // give Family (B), Party (R) and Family: More (B), and select 2 keeps only the two B games. At
    // 3 players, base 1 drops Family: More, whose exp is Y. At 2 players Short's B still gives
    // nothing, because the whole ragged line is left out.
    void candidates_data()
    {
        QTest::addColumn<int>("players");
        QTest::addColumn<int>("select");
        QTest::addColumn<int>("base");
        QTest::addColumn<QStringList>("expected");
        QTest::addRow("4 players, all marks")
            << 4 << 0 << 0 << QStringList{u"Family"_s, u"Party"_s, u"Family: More"_s};
        QTest::addRow("4 players, only best")
            << 4 << 2 << 0 << QStringList{u"Family"_s, u"Family: More"_s};
        QTest::addRow("3 players, rec and best, no expansions")
            << 3 << 1 << 1 << QStringList{u"Family"_s, u"Party"_s};
        QTest::addRow("2 players, the short line left out")
            << 2 << 0 << 0 << QStringList{u"Solo"_s, u"Family"_s, u"Party"_s, u"Family: More"_s};
        QTest::addRow("1 player, best") << 1 << 2 << 0 << QStringList{u"Solo"_s};
        // The header only has 1player to 4player, so no game can qualify for 7.
        QTest::addRow("no column for 7 players") << 7 << 0 << 0 << QStringList{};
    }
    void candidates()
    {
        QFETCH(int, players);
        QFETCH(int, select);
        QFETCH(int, base);
        QFETCH(QStringList, expected);
        PickerChoice choice;
        choice.players = players;
        choice.select = select;
        choice.base = base;
        const QList<PickerCandidate> got =
            PickerCandidates(kResult, choice, Settings::defaults(QString()));
        QCOMPARE(names(got), expected);
    }

    // With only the player count set, the 3player column gives three games in file order; the
    // second, Party, has an empty image field, which comes back as an empty string.
    void candidateData()
    {
        PickerChoice choice;
        choice.players = 3;
        const QList<PickerCandidate> got =
            PickerCandidates(kResult, choice, Settings::defaults(QString()));
        QCOMPARE(got.size(), 3);
        QCOMPARE(got.at(0).data.ID, u"2"_s);
        QCOMPARE(got.at(0).data.Image, u"img/2.jpg"_s);
        QCOMPARE(got.at(1).data.Image, QString());
    }

    // The marks are the configured ones; a result without the player
    // columns gives nobody to pick.
    void marksAndMissingColumns()
    {
        Settings s = Settings::defaults(QString());
        s.tagplay_best = u"*"_s;
        s.tagplay_reco = u"+"_s;
        PickerChoice choice;
        choice.players = 2;
        choice.select = PickerChoice::RecBest;
        // The header 2PLAYER is matched regardless of case, and C's B is not a configured mark
        // here, so only A (*) and B (+) are picked.
        const QStringList custom = {u"id,name,2PLAYER"_s, u"1,A,*"_s, u"2,B,+"_s, u"3,C,B"_s};
        QCOMPARE(names(PickerCandidates(custom, choice, s)), (QStringList{u"A"_s, u"B"_s}));

        // Without any player column there is no mark to test, so the list is empty.
        const QStringList plain = {u"id,name,exp,image"_s, u"1,A,N,a.jpg"_s};
        QVERIFY(PickerCandidates(plain, choice, s).isEmpty());
        // With no candidates, PickRandom gives -1 whatever the source would answer.
        QCOMPARE(PickRandom(0, [](int) { return 0; }), -1);
    }

    // A seeded source picks the same games every time, each a candidate.
    void seededPick()
    {
        const auto seeded = [](quint32 seed) {
            // The generator sits behind a shared pointer, so every copy of the RandomSource
            // advances one shared state instead of its own copy.
            auto generator = std::make_shared<QRandomGenerator>(seed);
            return RandomSource([generator](int bound) { return int(generator->bounded(bound)); });
        };
        const RandomSource first = seeded(42);
        const RandomSource second = seeded(42);
        QList<int> a;
        QList<int> b;
        QSet<int> seen;
        // With seed 42, the 50 draws from 3 reach every index, which the seen set confirms at the
        // end.
        for (int i = 0; i < 50; ++i) {
            a << PickRandom(3, first);
            b << PickRandom(3, second);
            QVERIFY(a.last() >= 0 && a.last() < 3);
            seen.insert(a.last());
        }
        QCOMPARE(a, b);
        QCOMPARE(seen.size(), 3);
        // A source that answers out of range still gives a candidate.
        QCOMPARE(PickRandom(3, [](int) { return 9; }), 2);
    }

    void settingsFile()
    {
        TempFolder home;
        // Without a settings file the default is one player.
        QCOMPARE(LoadPickerChoice(home.path()).players, 1);
        // The file has CRLF endings and a foreign section before [picker]; the last check shows
        // that saving keeps that section.
        home.write(u"Tabulink.ini"_s,
                   "[other]\r\nkeep=1\r\n[picker]\r\nplayers=99\r\nselect=2\r\n");
        PickerChoice c = LoadPickerChoice(home.path());
        QCOMPARE(c.players, 1); // out of range keeps the default
        QCOMPARE(c.select, 2);
        // The saved values are read back unchanged, and base 1 is the NoExpansions value.
        c.players = 5;
        c.base = PickerChoice::NoExpansions;
        QVERIFY(SavePickerChoice(home.path(), c));
        const PickerChoice back = LoadPickerChoice(home.path());
        QCOMPARE(back.players, 5);
        QCOMPARE(back.select, 2);
        QCOMPARE(back.base, 1);
        QVERIFY(home.read(u"Tabulink.ini"_s).contains("keep=1"));
    }
};

QTEST_GUILESS_MAIN(TestPicker)
#include "tst_picker.moc"
