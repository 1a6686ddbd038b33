#include "fakedownloader.h"
#include "fakerun.h"
#include "loader/gameloader.h"
#include "loader/sidedata.h"
#include "state/session.h"
#include "tempfolder.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

// Every file the end of a load writes beside the result from what it gathered.
const QStringList kWritten = {
    u"tbTags.txt"_s,        u"tbDesigner.txt"_s,    u"tbPublisher.txt"_s, u"tbArtist.txt"_s,
    u"tbMechanic.txt"_s,    u"tbCategory.txt"_s,    u"tbDomain.txt"_s,    u"tbFamily.txt"_s,
    u"tbGameDesi.txt"_s,    u"tbGamePubl.txt"_s,    u"tbGameArti.txt"_s,  u"tbGameMech.txt"_s,
    u"tbGameCate.txt"_s,    u"tbGameDoma.txt"_s,    u"tbGameFami.txt"_s,  u"tbExpansion.txt"_s,
    u"tbReimp.txt"_s,       u"tbReimpBy.txt"_s,     u"tbContains.txt"_s,  u"tbIsContained.txt"_s,
    u"tbIntegration.txt"_s, u"tbAccessories.txt"_s, u"tbVotes.txt"_s,     u"result_alt.txt"_s,
};

// Tags in several scripts and spellings, and vote rows with quotes, commas
// and letters outside ASCII.
class ScriptedSideData : public GameSideData
{
public:
    std::array<int, 10> votes(qint64 id, QStringList &runVotes) override
    {
        if (id == 13) {
            runVotes << u"\"Zoë\";8;\"fun, \"\"really\"\"\";000013"_s
                     << u"\"玩家\";6.5;\"\";000013"_s;
        } else if (id == 42) {
            runVotes << u"\"Łukasz\";10;\"Ελληνικά\";000042"_s;
        }
        return {};
    }
    Tags tags(qint64 id) override
    {
        switch (id) {
        case 13:
            return {{u"Euro"_s, u"Sailing"_s, u"euro"_s, u"Ärger"_s}, {}};
        case 926:
            return {{u"EURO"_s, u"Ελληνικά"_s, u"sailing"_s, u"ärger"_s}, {}};
        case 42:
            return {{u"Zeta"_s, u"apple"_s, u"Banana"_s, u"say \"cheese\""_s}, {}};
        case 500:
            return {{u"Ελληνικά"_s, u"🎲"_s}, {}};
        default:
            return {};
        }
    }
};

} // namespace

// The side tables and the alternate result of one load, byte for byte. The
// games share people and items under differently cased names, link each other
// both ways, meet one expansion from both sides and carry names in several
// scripts with quotes and commas. The expected files are under
// tests/data/loader/tables/; set TABULON_WRITE_EXPECTED=1 to write them anew
// from the current code, and look at the difference before committing it.
class TestTablesFiles : public QObject
{
    Q_OBJECT
private slots:
    void everyFileAsExpected_data()
    {
        QTest::addColumn<bool>("unicode");
        QTest::addRow("utf8") << true;
        QTest::addRow("ascii") << false;
    }
    void everyFileAsExpected()
    {
        QFETCH(bool, unicode);
        TempFolder home;
        copyTree(fixturePath(u"loader/tables/xml/"_s), home.file(u"xml/"_s));
        Session session(home.path());
        session.settings.airplane_mode = true;
        session.settings.price = false;
        session.settings.save_unicode = unicode;
        session.settings.download_tag = true;
        session.settings.down_votes = true;
        // The fourth game comes twice: its links must not.
        session.idList = {u"000013"_s, u"000926"_s, u"000042"_s, u"000013"_s, u"000500"_s};

        FakeRunControl run;
        OfflineDownloader offline;
        ScriptedSideData side;
        GameLoader loader(session, run, offline, side);
        const LoadOutcome outcome = loader.run(false);
        QCOMPARE(outcome.status, LoadOutcome::Status::Completed);

        const QString expected =
            fixturePath(u"loader/tables/"_s) + QLatin1StringView(QTest::currentDataTag()) + u'/';
        if (qEnvironmentVariableIsSet("TABULON_WRITE_EXPECTED")) {
            QDir().mkpath(expected);
            for (const QString &name : kWritten) {
                QFile out(expected + name);
                QVERIFY(out.open(QIODevice::WriteOnly));
                out.write(home.read(name));
            }
            QSKIP("expected files written");
        }
        for (const QString &name : kWritten) {
            QFile want(expected + name);
            QVERIFY2(want.open(QIODevice::ReadOnly), qPrintable(want.fileName()));
            QVERIFY2(QFile::exists(home.file(name)), qPrintable(name));
            const QList<QByteArray> got = home.read(name).split('\n');
            const QList<QByteArray> wanted = want.readAll().split('\n');
            for (qsizetype i = 0; i < std::max(got.size(), wanted.size()); ++i) {
                QVERIFY2(
                    got.value(i) == wanted.value(i),
                    qPrintable(name + u" line "_s + QString::number(i + 1) + u": "_s +
                               QString::fromLatin1(got.value(i).toPercentEncoding(" \",;'")) +
                               u" instead of "_s +
                               QString::fromLatin1(wanted.value(i).toPercentEncoding(" \",;'"))));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestTablesFiles)
#include "tst_tables_files.moc"
