/*
 * Checks how the result file's header and field list follow the settings, and how SaveResultFile
 * writes lines to disk. The header tests compare the full text for default settings and for every
 * optional column switched on. Saves are checked byte for byte in both encodings, for an empty
 * line list, for a read-only folder and for a path through a regular file.
 */
#include "loader/resultfile.h"
#include "readonlyfolder.h"
#include "settings/settings.h"
#include "tempfolder.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

class TestResultFile : public QObject
{
    Q_OBJECT
private slots:
    // Default settings give the fixed columns only. No qrcode, vote, plays, status, users,
    // language or per-count B/R/N columns appear.
    void defaultHeader()
    {
        const Settings s = Settings::defaults(u"/tmp/"_s);
        QCOMPARE(ResultHeader(s),
                 u"id,name,designer,publisher,artist,yearpublished,minplayers,maxplayers,"
                 "playingtime,minplaytime,maxplaytime,age,usersrated,average,bayesaverage,rank,"
                 "rank_wg,numcomments,numweights,averageweight,stddev,median,owned,trading,"
                 "wanting,wishing,userrating,image,category,mechanic,comment,1player,2player,"
                 "3player,4player,5player,6player,7player,8player,9player,10player,11player,"
                 "12player,13player,14player,15player,16player,17player,18player,19player,"
                 "20player,description,exp,basegame,basegame_name,reimplement,reimplement_name,"
                 "reimplemented,reimplemented_name,contains,contains_name,iscontained,"
                 "iscontained_name,integration,integration_name,accessories,accessories_name,"
                 "numplays,price,userweight,wishpriority,expansions,domain,family,age_poll,"
                 "name_others,comments_GL,thumbs_GL,sold_GL,price_GL,currency_GL,user_GL,tags,"
                 "tags_user"_s);
    }

    // Each option adds its columns at a fixed place. qrcode follows price. Votes, plays/unique,
    // status, last_modified, users and language follow age_poll. Three columns per player count
    // come next. name_others and the rest always close the header.
    void allOptionsHeader()
    {
        Settings s = Settings::defaults(u"/tmp/"_s);
        s.images = ImagesMode::Name;
        s.qrcode = true;
        s.down_votes = true;
        s.down_plays = true;
        s.down_playu = true;
        s.exp_status = true;
        s.exp_users = true;
        s.down_lang = true;
        s.brndetail = true;
        s.countdup = true;
        QCOMPARE(ResultHeader(s),
                 u"id,name,designer,publisher,artist,yearpublished,minplayers,maxplayers,"
                 "playingtime,minplaytime,maxplaytime,age,usersrated,average,bayesaverage,rank,"
                 "rank_wg,numcomments,numweights,averageweight,stddev,median,owned,trading,"
                 "wanting,wishing,userrating,image,category,mechanic,comment,1player,2player,"
                 "3player,4player,5player,6player,7player,8player,9player,10player,11player,"
                 "12player,13player,14player,15player,16player,17player,18player,19player,"
                 "20player,description,exp,basegame,basegame_name,reimplement,reimplement_name,"
                 "reimplemented,reimplemented_name,contains,contains_name,iscontained,"
                 "iscontained_name,integration,integration_name,accessories,accessories_name,"
                 "numplays,price,qrcode,userweight,wishpriority,expansions,domain,family,"
                 "age_poll,vote_1,vote_2,vote_3,vote_4,vote_5,vote_6,vote_7,vote_8,vote_9,"
                 "vote_10,plays,unique,st_owned,st_prev_owned,st_for_trade,st_wanted,"
                 "st_want_to_play,st_want_to_buy,st_wishlist,st_preordered,last_modified,users,"
                 "language,1playerB,1playerR,1playerN,2playerB,2playerR,2playerN,3playerB,"
                 "3playerR,3playerN,4playerB,4playerR,4playerN,5playerB,5playerR,5playerN,"
                 "6playerB,6playerR,6playerN,7playerB,7playerR,7playerN,8playerB,8playerR,"
                 "8playerN,9playerB,9playerR,9playerN,10playerB,10playerR,10playerN,11playerB,"
                 "11playerR,11playerN,12playerB,12playerR,12playerN,13playerB,13playerR,"
                 "13playerN,14playerB,14playerR,14playerN,15playerB,15playerR,15playerN,"
                 "16playerB,16playerR,16playerN,17playerB,17playerR,17playerN,18playerB,"
                 "18playerR,18playerN,19playerB,19playerR,19playerN,20playerB,20playerR,"
                 "20playerN,name_others,comments_GL,thumbs_GL,sold_GL,price_GL,currency_GL,"
                 "user_GL,tags,tags_user"_s);
    }

    // Switching off images, per-count recommendations, description and price removes 1 + 20 + 1 +
    // 1 = 23 names from the default 84. Hence the expected size of 84 - 23.
    void optionalFields()
    {
        Settings s = Settings::defaults(u"/tmp/"_s);
        s.images = ImagesMode::None;
        s.recobest = false;
        s.descri = false;
        s.price = false;
        s.down_playu = true; // means nothing without plays
        const QStringList names = ResultFieldNames(s);
        for (const QString &absent : {u"image"_s, u"1player"_s, u"20player"_s, u"description"_s,
                                      u"price"_s, u"unique"_s, u"count"_s})
            QVERIFY2(!names.contains(absent), qPrintable(absent));
        // down_playu alone adds nothing; otherwise this count would be off.
        QCOMPARE(names.size(), 84 - 23);
        s.down_plays = true;
        const QStringList withPlays = ResultFieldNames(s);
        // Once plays are on, "unique" sits right after "plays".
        QCOMPARE(withPlays.indexOf(u"unique"_s), withPlays.indexOf(u"plays"_s) + 1);
    }

    // Unicode mode writes a UTF-8 byte-order mark and é as two bytes. ASCII mode writes the
    // accent-free "Cafe". Both end every line, the last included, with CRLF.
    void save_data()
    {
        QTest::addColumn<bool>("unicode");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addRow("unicode") << true
                                 << QByteArray("\xEF\xBB\xBFid,name\r\n13,\"Caf\xC3\xA9\"\r\n");
        QTest::addRow("ASCII") << false << QByteArray("id,name\r\n13,\"Cafe\"\r\n");
    }
    void save()
    {
        QFETCH(bool, unicode);
        QFETCH(QByteArray, bytes);
        TempFolder tmp;
        QString error;
        QVERIFY(SaveResultFile({u"id,name"_s, u"13,\"Café\""_s}, tmp.file(u"result.txt"_s), unicode,
                               &error));
        QVERIFY(error.isEmpty());
        QCOMPARE(tmp.read(u"result.txt"_s), bytes);
    }

    // An empty line list leaves an existing file untouched and still counts as success. An empty
    // file name also returns true.
    void saveNothing()
    {
        TempFolder tmp;
        tmp.write(u"result.txt"_s, "old");
        QVERIFY(SaveResultFile({}, tmp.file(u"result.txt"_s), true));
        QCOMPARE(tmp.read(u"result.txt"_s), QByteArray("old"));
        QVERIFY(SaveResultFile({u"id"_s}, QString(), true));
    }

    // A failed save returns false with an error message. It leaves the old content in place and
    // leaves no temporary file beside it, as the folder listing shows.
    void failedSaveKeepsOldFile()
    {
        TempFolder tmp;
        const QString folder = tmp.file(u"out"_s);
        const QString target = tmp.write(u"out/result.txt"_s, "id\r\n1\r\n");
        {
            // The folder stays read-only only within this block, so the checks after it read the
            // folder once the guard is gone.
            ReadOnlyFolder guard(folder);
            if (!guard.effective())
                QSKIP("cannot make a folder read-only here");
            QString error;
            QVERIFY(!SaveResultFile({u"id"_s, u"2"_s}, target, true, &error));
            QVERIFY(!error.isEmpty());
        }
        QCOMPARE(tmp.read(u"out/result.txt"_s), QByteArray("id\r\n1\r\n"));
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{u"result.txt"_s});
    }

    // A parent path that is a regular file makes the save fail.
    void unwritablePath()
    {
        TempFolder tmp;
        tmp.write(u"blocker"_s, "a file, not a folder");
        QVERIFY(!SaveResultFile({u"id"_s}, tmp.file(u"blocker/result.txt"_s), true));
    }
};

// Runs the tests with a QCoreApplication only.
QTEST_GUILESS_MAIN(TestResultFile)
#include "tst_resultfile.moc"
