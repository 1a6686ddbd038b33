/*
 * Checks that ticking the votes box and starting the main window's run downloads the cached vote
 * pages of game 13, showing the progress in the percentage label. PercWatch records each label
 * text by polling it from a zero-interval timer while the run processes events, and it can react
 * to each new text. The first test lets the run finish and checks the merged result file and the
 * per-game votes file. The second test clicks Stop on the first percentage and expects nothing on
 * disk to change.
 */
#include "common/commatext.h"
#include "common/textfile.h"
#include "guitest.h"
#include "sitepages.h"
#include "tempfolder.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

// Every text the percentage label shows while the window runs a load.
struct PercWatch
{
    // Distinct non-empty texts in the order seen; a text repeating the last one is skipped, so
    // 33%, 33%, 66% is recorded as two entries.
    QStringList seen;
    QTimer timer;
    explicit PercWatch(QLabel *label, std::function<void(const QString &)> onText = {})
    {
        // An interval of zero fires whenever the event loop is idle, so every text the label holds
        // while events are processed gets a chance to be read.
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [this, label, onText] {
            const QString text = label->text();
            // Empty texts are ignored because the label is blank before and after a run.
            if (!text.isEmpty() && (seen.isEmpty() || seen.last() != text)) {
                seen.append(text);
                if (onText)
                    onText(text);
            }
        });
        timer.start();
    }
};

// The demo folder with 300 ratings of game 13 in the cache.
void prepare(TempFolder &home)
{
    // The second argument is settings text for the demo copy, given as CRLF-separated key=value
    // lines.
    copyDemo(home.path(), "date_range=0\r\nimages=0\r\n");
    // Four cache pages named by the game and page, each padded to six digits; page 1 becomes
    // xml/000013_000001.xml.
    for (int page = 1; page <= 4; ++page)
        home.write(u"xml/000013_%1.xml"_s.arg(page, 6, 10, QChar(u'0')),
                   RatingCommentsPage(13, page, 300));
}

} // namespace

// The side downloads run from the window: the boxes, the percentage label,
// Stop.
class TestSideDownloadsWindow : public QObject
{
    Q_OBJECT
private slots:
    void votesFromTheWindow()
    {
        TempFolder home;
        prepare(home);
        WindowUnderTest w(home.path());
        w->setEventSliceMs(0); // every page's percentage is watched
        w->show();
        w.get<QCheckBox>(u"cbDownVotes"_s)->setChecked(true);
        QVERIFY(w.get<QCheckBox>(u"cbDownVotesExt"_s)->isEnabled());
        auto *perc = w.get<QLabel>(u"labPerc"_s);
        PercWatch watch(perc);
        w.get<QAction>(u"actStart"_s)->trigger();

        QCOMPARE(watch.seen, (QStringList{u"Download votes: 33%"_s, u"Download votes: 66%"_s,
                                          u"Download votes: 100%"_s}));
        // The label is cleared once the run ends.
        QCOMPARE(perc->text(), QString());
        const QStringList result = LoadTextFile(home.file(u"result.txt"_s));
        const QStringList header = SplitCommaText(result.value(0));
        QVERIFY(header.contains(u"vote_10"_s));
        QCOMPARE(SplitCommaText(result.value(1)).value(header.indexOf(u"vote_10"_s)), u"30"_s);
        // One line for each of the 300 cached ratings plus one more line.
        QCOMPARE(LoadTextFile(home.file(u"csv/votes_000013.csv"_s)).size(), 301);
        QVERIFY(w.prompter->messages.isEmpty());
    }

    void stopDuringTheVotes()
    {
        TempFolder home;
        prepare(home);
        home.write(u"result.txt"_s, "id,name\r\n1,\"Kept\"\r\n");
        WindowUnderTest w(home.path());
        w->setEventSliceMs(0); // every page's percentage is watched
        w->show();
        w.get<QCheckBox>(u"cbDownVotes"_s)->setChecked(true);
        auto *stop = w.get<QPushButton>(u"btnStop"_s);
        // Stop is clicked on the first new text, so only the first percentage is ever shown; the
        // visibility check means a hidden button is never clicked.
        PercWatch watch(w.get<QLabel>(u"labPerc"_s), [stop](const QString &) {
            if (stop->isVisible())
                QTest::mouseClick(stop, Qt::LeftButton);
        });
        w.get<QAction>(u"actStart"_s)->trigger();

        QCOMPARE(watch.seen, QStringList{u"Download votes: 33%"_s});
        QCOMPARE(w.get<QLabel>(u"labCurrent"_s)->text(), u"Stopped: nothing was written"_s);
        // The existing result file must be byte-for-byte unchanged after the stop.
        QCOMPARE(home.read(u"result.txt"_s), QByteArray("id,name\r\n1,\"Kept\"\r\n"));
        QVERIFY(!QFile::exists(home.file(u"csv/votes_000013.csv"_s)));
        QVERIFY(!QFile::exists(home.file(u"tbVotes.txt"_s)));
        // Start is enabled again, so the window has left its busy state.
        QVERIFY(w.get<QAction>(u"actStart"_s)->isEnabled());
    }
};

QTEST_MAIN(TestSideDownloadsWindow)
#include "tst_sidedownloads_window.moc"
