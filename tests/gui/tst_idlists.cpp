/*
 * Checks the main window's game ID list: sorts, clearing, filling from an ID range, removing
 * cached IDs, loading text and CSV files, saving, copying IDs from the result list and the
 * double-click view. checkShown ties the session's idList, the lines in the meGList editor and the
 * labCount1 label together, so each step proves all three agree. File picks and yes/no answers
 * come from the prompter's queues; when the picks queue is empty the picker acts as cancelled, and
 * each picker call is recorded as title, start path, filters and suffix separated by "|".
 */
#include "common/textfile.h"
#include "consumers/viewwindow.h"
#include "guitest.h"
#include "prompter.h"
#include "tempfolder.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

QStringList shownLines(const gui::TfrmMain &w)
{
    const QString text = named<QPlainTextEdit>(&w, u"meGList"_s)->toPlainText();
    // Splitting an empty text would give one empty string, so an empty editor maps to an empty
    // list.
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

// The list, what the box shows and the count label agree.
void checkShown(const WindowUnderTest &w, const QStringList &expected)
{
    QCOMPARE(w->session().idList, expected);
    QCOMPARE(shownLines(*w.window), expected);
    // The label shows the number of lines.
    QCOMPARE(w.get<QLabel>(u"labCount1"_s)->text(), QString::number(expected.size()));
}

void doubleClickList(gui::TfrmMain &w)
{
    // A point near the top-left of the viewport, inside the text area.
    QTest::mouseDClick(named<QPlainTextEdit>(&w, u"meGList"_s)->viewport(), Qt::LeftButton, {},
                       QPoint(10, 10));
}

} // namespace

class TestIdLists : public QObject
{
    Q_OBJECT
private slots:
    void sortsAndClear()
    {
        TempFolder home;
        // A collection line, a geeklist line with thumbs, a bare ID, an
        // unrated line.
        home.write(u"gamelist.txt"_s, "000822,N/A,\"\",\"\",\"\",004720,\"ann\"\r\n"
                                      "000013,7.25,,,,,,\"text\",12,0,,,bob\r\n"
                                      "000002,6.5\r\n"
                                      "000100,,,,,,,\"x\",3\r\n");
        WindowUnderTest w(home.path());
        w->show();
        // All four lines count, whatever their shape.
        QCOMPARE(w.get<QLabel>(u"labCount1"_s)->text(), u"4"_s);

        w.get<QAction>(u"actGListSortVote"_s)->trigger();
        // Lines with no number for the vote (N/A or empty) come first, then 6.5 before 7.25.
        checkShown(w, {u"000822,N/A,\"\",\"\",\"\",004720,\"ann\""_s, u"000100,,,,,,,\"x\",3"_s,
                       u"000002,6.5"_s, u"000013,7.25,,,,,,\"text\",12,0,,,bob"_s});
        // The sort button stays usable after a sort.
        QVERIFY(w.get<QToolButton>(u"btnGListSort"_s)->isEnabled());

        w.get<QAction>(u"actGListSortThumbs"_s)->trigger();
        // Only the last two positions are compared, where the two lines with a thumbs field end
        // up.
        QCOMPARE(
            w->session().idList.mid(2),
            (QStringList{u"000100,,,,,,,\"x\",3"_s, u"000013,7.25,,,,,,\"text\",12,0,,,bob"_s}));

        // IDs all have six digits, so 000002 is first and 000822 last.
        w.get<QAction>(u"actGListSortID"_s)->trigger();
        QCOMPARE(w->session().idList.value(0), u"000002,6.5"_s);
        QCOMPARE(w->session().idList.value(3).left(6), u"000822"_s);

        QTest::mouseClick(w.get<QPushButton>(u"btnGListClear"_s), Qt::LeftButton);
        checkShown(w, {});
        // Clearing raises no message.
        QVERIFY(w.prompter->messages.isEmpty());
    }

    void fillNeedsTheExtraTools()
    {
        TempFolder home;
        home.write(u"history.txt"_s, "ann\r\nbob\r\n");
        home.write(u"geeklist.txt"_s, "Spring [123]\r\n");
        // full=1 shows the fill and check tools; history.txt gives the user picker its two
        // entries.
        home.write(u"tabulon.ini"_s, "[main]\r\nfull=1\r\nuser=ann\r\n");
        WindowUnderTest w(home.path());
        w->show();
        QVERIFY(w.get<QPushButton>(u"btnGListFill"_s)->isVisible() &&
                w.get<QPushButton>(u"btnGListCheck"_s)->isVisible());
        // The bounds are labelled and wide enough to show an ID.
        for (const QString &name : {u"edtStart"_s, u"edtEnd"_s}) {
            auto *bound = w.get<QLineEdit>(name);
            QVERIFY(bound->isVisible());
            // Each bound must be wider than seven zero digits.
            QVERIFY2(bound->width() > bound->fontMetrics().horizontalAdvance(u"0000000"_s),
                     qPrintable(QString::number(bound->width())));
        }
        QCOMPARE(w.get<QLabel>(u"labStart"_s)->buddy(), w.get<QLineEdit>(u"edtStart"_s));
        QCOMPARE(w.get<QLabel>(u"labEnd"_s)->buddy(), w.get<QLineEdit>(u"edtEnd"_s));
        QVERIFY(w.get<QLabel>(u"labStart"_s)->isVisible());
        QCOMPARE(w.get<QComboBox>(u"cobUser"_s)->count(), 2);

        // Bounds that are not integers: nothing happens.
        w.get<QLineEdit>(u"edtStart"_s)->setText(u"x"_s);
        w.get<QLineEdit>(u"edtEnd"_s)->setText(u"101"_s);
        w.get<QPushButton>(u"btnGListFill"_s)->click();
        // A bound that is not an integer leaves the list empty and the pickers untouched.
        checkShown(w, {});
        QCOMPARE(w.get<QComboBox>(u"cobUser"_s)->count(), 2);

        w.get<QLineEdit>(u"edtStart"_s)->setText(u"98"_s);
        w.get<QPushButton>(u"btnGListFill"_s)->click();
        // 98 to 101 inclusive gives four IDs, each padded to six digits.
        checkShown(w, {u"000098"_s, u"000099"_s, u"000100"_s, u"000101"_s});
        // The pickers lose their entries, not their text; the files stay.
        QCOMPARE(w.get<QComboBox>(u"cobUser"_s)->count(), 0);
        QCOMPARE(w.get<QComboBox>(u"cobGeeklist"_s)->count(), 0);
        QCOMPARE(w.get<QComboBox>(u"cobUser"_s)->currentText(), u"ann"_s);
        QCOMPARE(w->session().settings.user, u"ann"_s);
        QCOMPARE(LoadTextFile(home.file(u"history.txt"_s)).size(), 2);

        w.get<QLineEdit>(u"edtStart"_s)->setText(u"5"_s);
        w.get<QLineEdit>(u"edtEnd"_s)->setText(u"3"_s);
        w.get<QPushButton>(u"btnGListFill"_s)->click();
        // A start above the end yields no IDs, and the list still replaces the four IDs it had.
        checkShown(w, {});
    }

    void extraToolsHiddenByDefault()
    {
        TempFolder home;
        WindowUnderTest w(home.path());
        w->show();
        // Without full=1 these tools are hidden by their own flag, while the list's basic buttons
        // are visible once the window is shown.
        for (QWidget *tool : {static_cast<QWidget *>(w.get<QPushButton>(u"btnGListFill"_s)),
                              static_cast<QWidget *>(w.get<QPushButton>(u"btnGListCheck"_s)),
                              static_cast<QWidget *>(w.get<QLineEdit>(u"edtStart"_s)),
                              static_cast<QWidget *>(w.get<QLineEdit>(u"edtEnd"_s))})
            QVERIFY2(tool->isHidden(), qPrintable(tool->objectName()));
        for (QWidget *tool : {static_cast<QWidget *>(w.get<QToolButton>(u"btnGListSort"_s)),
                              static_cast<QWidget *>(w.get<QPushButton>(u"btnGListClear"_s)),
                              static_cast<QWidget *>(w.get<QPushButton>(u"btnLoad"_s)),
                              static_cast<QWidget *>(w.get<QPushButton>(u"btnSave"_s)),
                              static_cast<QWidget *>(w.get<QPushButton>(u"btnSaveAs"_s))})
            QVERIFY2(tool->isVisible(), qPrintable(tool->objectName()));
    }

    void removeCachedKeepsLinesWithMoreThanTheId()
    {
        TempFolder home;
        home.write(u"tabulon.ini"_s, "[main]\r\nfull=1\r\n");
        // Game 13 has a cached document in xml/.
        home.write(u"xml/000013.xml"_s, "<boardgames/>");
        home.write(u"gamelist.txt"_s, "000013\r\n14\r\n13\r\n000013,7.5\r\n");
        WindowUnderTest w(home.path());
        w.get<QPushButton>(u"btnGListCheck"_s)->click();
        // "000013" and "13" both name the cached game 13 and go; "14" has no document and
        // "000013,7.5" carries more than the ID, so both stay.
        checkShown(w, {u"14"_s, u"000013,7.5"_s});
    }

    void loadTextAndCsv_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("becomesListFile");
        const QByteArray csv = "objectname,objectid,rating\n"
                               "\"Harbour Lights\",13,7.5\n"
                               "Islands,2,\n"
                               "lonely\n";
        // A text file loads line by line, keeping the blank line as an empty string, and becomes
        // the list file.
        QTest::addRow("text") << u"mine.txt"_s << QByteArray("000013,7.5\r\n\r\n42\r\n")
                              << QStringList{u"000013,7.5"_s, QString(), u"42"_s} << true;
        // A lower-case .csv takes the objectname column as read, quotes kept, and a one-field row
        // gives that field; the list file name is cleared.
        QTest::addRow("csv") << u"export.csv"_s << csv
                             << QStringList{u"\"Harbour Lights\""_s, u"Islands"_s, u"lonely"_s}
                             << false;
        // Only a lower-case ".csv" ending is read as CSV; ".CSV" loads as text.
        QTest::addRow("capital CSV is text")
            << u"export.CSV"_s << QByteArray("objectname,objectid\n13,x\n")
            << QStringList{u"objectname,objectid"_s, u"13,x"_s} << true;
    }
    void loadTextAndCsv()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QStringList, expected);
        QFETCH(bool, becomesListFile);
        TempFolder home;
        home.write(u"gamelist.txt"_s, "000001\r\n");
        const QString file = home.write(name, content);
        WindowUnderTest w(home.path());

        // Cancelled: nothing changes.
        w.get<QPushButton>(u"btnLoad"_s)->click();
        checkShown(w, {u"000001"_s});
        // The picker record shows an empty start path and the two filters.
        QCOMPARE(w.prompter->pickers.value(0), u"Load||Text file (*.txt);;BGG DB info (*.csv)"_s);

        w.prompter->picks.enqueue(file);
        w.get<QPushButton>(u"btnLoad"_s)->click();
        checkShown(w, expected);
        // Only a text load makes the loaded file the list file.
        QCOMPARE(w->session().pathGList, becomesListFile ? file : QString());
        QVERIFY(w.prompter->messages.isEmpty());
    }

    void csvThatIsNotUtf8IsRefused()
    {
        TempFolder home;
        home.write(u"gamelist.txt"_s, "000001\r\n");
        // The bytes 0xE9 are not valid UTF-8, so the load is refused with one message and the list
        // is kept.
        const QString file = home.write(u"bad.csv"_s, "objectname\n\xE9t\xE9\n");
        WindowUnderTest w(home.path());
        w.prompter->picks.enqueue(file);
        w.get<QPushButton>(u"btnLoad"_s)->click();
        checkShown(w, {u"000001"_s});
        QCOMPARE(w.prompter->messages.size(), 1);
    }

    void saveAsThenSave()
    {
        TempFolder home;
        home.write(u"gamelist.txt"_s, "000013\r\n000822\r\n");
        // save_unicode=0 makes the first saves plain, with no byte-order mark.
        home.write(u"tabulon.ini"_s, "[main]\r\nsave_unicode=0\r\n");
        WindowUnderTest w(home.path());
        const QString target = home.file(u"lists/mine.txt"_s);

        // Without a list file name "Save" asks as "as" does; cancelling
        // writes nothing.
        w.get<QPushButton>(u"btnSave"_s)->click();
        // The record shows an empty start path and the default suffix "txt".
        QCOMPARE(w.prompter->pickers.value(0), u"Save as||TXT file (*.txt);;All files (*)|txt"_s);
        QVERIFY(!QFile::exists(target));

        w.prompter->picks.enqueue(target);
        w.get<QPushButton>(u"btnSave"_s)->click();
        // Saving creates the missing lists folder and writes CRLF lines.
        QCOMPARE(home.read(u"lists/mine.txt"_s), QByteArray("000013\r\n000822\r\n"));
        QCOMPARE(w->session().pathGList, target);

        // Now "Save" writes to that file without asking.
        w.get<QPlainTextEdit>(u"meGList"_s)->setPlainText(u"000013\n000822\n000002"_s);
        w.get<QPushButton>(u"btnSave"_s)->click();
        // Only the two earlier picker calls are recorded; this save asked nothing.
        QCOMPARE(w.prompter->pickers.size(), 2);
        QCOMPARE(LoadTextFile(target), (QStringList{u"000013"_s, u"000822"_s, u"000002"_s}));

        // "as" always asks, and the new name becomes the list file name;
        // with "Save as unicode" the file is UTF-8 with a byte-order mark.
        w.get<QCheckBox>(u"cbUnicode"_s)->setChecked(true);
        const QString other = home.file(u"other.txt"_s);
        w.prompter->picks.enqueue(other);
        w.get<QPushButton>(u"btnSaveAs"_s)->click();
        QCOMPARE(home.read(u"other.txt"_s), QByteArray("\xEF\xBB\xBF"
                                                       "000013\r\n000822\r\n000002\r\n"));
        QCOMPARE(w->session().pathGList, other);
        // "as" starts its picker at the current list file.
        QVERIFY(w.prompter->pickers.last().startsWith(u"Save as|"_s + target + u'|'));
        QVERIFY(w.prompter->messages.isEmpty());
    }

    void saveFailureIsTold()
    {
        TempFolder home;
        home.write(u"gamelist.txt"_s, "000013\r\n");
        // A file named blocker stands where the target's folder must be, so the write fails and
        // one message is shown.
        home.write(u"blocker"_s, "a file where a folder should be");
        WindowUnderTest w(home.path());
        w.prompter->picks.enqueue(home.file(u"blocker/list.txt"_s));
        w.get<QPushButton>(u"btnSaveAs"_s)->click();
        QCOMPARE(w.prompter->messages.size(), 1);
    }

    void copyGameList()
    {
        TempFolder home;
        home.write(u"tabulon.ini"_s, "[main]\r\naction=1\r\nremovedup=1\r\n");
        home.write(u"gamelist.txt"_s, "000013,7.5\r\n");
        WindowUnderTest w(home.path());
        w.get<QAction>(u"actFromResToList"_s)->trigger();
        // With no result list the copy reports it and the ID list keeps its line.
        QCOMPARE(w.prompter->messages, QStringList{u"The game list is empty"_s});
        checkShown(w, {u"000013,7.5"_s});

        home.write(u"result.txt"_s, "id,name\r\n13,\"A\"\r\n822,\"B\"\r\nx,\"C\"\r\n2,\"D\"\r\n");
        w->commandHost().loadGameList();
        w.get<QAction>(u"actFromResToList"_s)->trigger();
        // Game 13, already in the list, is not added again, the non-numeric id "x" is skipped, and
        // 822 and 2 are appended padded to six digits.
        checkShown(w, {u"000013,7.5"_s, u"000822"_s, u"000002"_s});
    }

    void doubleClickViewsTheList()
    {
        TempFolder home;
        WindowUnderTest w(home.path());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        QSignalSpy view(&w->commandHost(), &gui::CommandHost::idListViewRequested);
        doubleClickList(*w.window);
        // An empty list gives this message and no view request.
        QCOMPARE(w.prompter->messages, QStringList{u"The collection list empty"_s});
        QCOMPARE(view.size(), 0);

        w.get<QPlainTextEdit>(u"meGList"_s)->setPlainText(u"000013\n000822"_s);
        QString shown;
        // Armed before the double-click; it records the View window's text and accepts it.
        whenModal<gui::TfrmView>([&](gui::TfrmView *window) {
            shown = window->text();
            window->accept();
        });
        doubleClickList(*w.window);
        QCOMPARE(view.size(), 1);
        QCOMPARE(view.first().at(0).toString(), u"000013\n000822"_s);
        QCOMPARE(shown, u"000013\n000822"_s); // in "View"
        // Still only the first message: viewing a filled list adds none.
        QCOMPARE(w.prompter->messages.size(), 1);
    }
};

QTEST_MAIN(TestIdLists)
#include "tst_idlists.moc"
