/*
 * Tests the settings dialogs: separator and special-character editing, date range with plays cap,
 * style choice, the paths window and the conversion of picker filter strings. Most slots build a
 * dialog straight from a Settings value, fill widgets looked up by object name, then read back the
 * widgets or a Settings copy filled by applyTo, so the original stays unchanged for comparison.
 * Two slots instead start a whole window over a temporary home folder and reach the dialogs
 * through its actions. There, callbacks registered with whenModal act on the dialog each trigger
 * opens, and the window's prompter records each file picker as its title and start path.
 */
#include "guitest.h"
#include "loader/sepaedit.h"
#include "prompter.h"
#include "settings/daterangedialog.h"
#include "settings/inifile.h"
#include "settings/pathswindow.h"
#include "settings/styledialog.h"
#include "tempfolder.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSpinBox>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

class TestDialogs : public QObject
{
    Q_OBJECT
private slots:
    // styleSelection changes the application-wide style, which outlives the test objects, so this
    // puts Fusion back after all slots have run.
    void cleanupTestCase() { QApplication::setStyle(u"Fusion"_s); }

    void specialCharacters()
    {
        Settings settings;
        // A separator with blanks at both ends, used below to show how the previews mark such
        // blanks.
        settings.sepa_tags = u" | "_s;
        settings.field_char_replace = false;
        gui::TfrmSepaEdit dialog(settings);
        QCOMPARE(dialog.windowTitle(), u"Replace special characters"_s);
        QCOMPARE(named<QLineEdit>(&dialog, u"edtSepTa"_s)->text(), u" | "_s);
        // Boxes left at their Settings defaults show those values in the backslash-number form the
        // dialog uses for characters that are hard to type.
        QCOMPARE(named<QLineEdit>(&dialog, u"edtSepMe"_s)->text(), u"\\13\\"_s);
        QCOMPARE(named<QLineEdit>(&dialog, u"edtQuo"_s)->text(), u"\\34\\"_s);
        QVERIFY(!named<QCheckBox>(&dialog, u"chbFieldCharReplace"_s)->isChecked());
        QCOMPARE(named<QCheckBox>(&dialog, u"chbFieldCharReplace"_s)->text(),
                 u"Replace [ ] with codes"_s);

        // Blanks at the ends show in the previews of the joined text.
        QCOMPARE(named<QLabel>(&dialog, u"labPreviewSepDe"_s)->text(), u"Name,·Name"_s);
        // The tags value " | " set above shows both of its blanks as dots between the default
        // angle brackets.
        QCOMPARE(named<QLabel>(&dialog, u"labPreviewTags"_s)->text(), u"<tag·|·tag>"_s);
        // Typing into a box updates its preview at once, with no apply step.
        named<QLineEdit>(&dialog, u"edtSepDe"_s)->setText(u" / "_s);
        QCOMPARE(named<QLabel>(&dialog, u"labPreviewSepDe"_s)->text(), u"Name·/·Name"_s);
        // Only the trailing blank of "<br> " gets a dot in the preview.
        named<QLineEdit>(&dialog, u"edtNew"_s)->setText(u"<br> "_s);
        QCOMPARE(named<QLabel>(&dialog, u"labPreviewNew"_s)->text(), u"<br>·"_s);
        // The blank is removed again so that the value applied below is exactly <br>.
        named<QLineEdit>(&dialog, u"edtNew"_s)->setText(u"<br>"_s);
        named<QCheckBox>(&dialog, u"chbFieldCharReplace"_s)->setChecked(true);
        // applyTo fills a copy so settings keeps its old values; sepa_tags stays " | " because its
        // box was never edited.
        Settings copy = settings;
        dialog.applyTo(copy);
        QCOMPARE(copy.sepa_designer, u" / "_s);
        QCOMPARE(copy.nl_separator, u"<br>"_s);
        QCOMPARE(copy.sepa_tags, u" | "_s);
        QVERIFY(copy.field_char_replace);

        // Restore defaults refills the boxes, keeps the bracket box and the
        // dialog open.
        dialog.show();
        // The box is cleared by hand here, and after the defaults click it must still be clear.
        named<QCheckBox>(&dialog, u"chbFieldCharReplace"_s)->setChecked(false);
        named<QPushButton>(&dialog, u"btnDefaults"_s)->click();
        // isVisible is only meaningful because the dialog was shown above; a never-shown widget
        // reports false anyway.
        QVERIFY(dialog.isVisible());
        QCOMPARE(named<QLineEdit>(&dialog, u"edtSepDe"_s)->text(), u", "_s);
        QCOMPARE(named<QLineEdit>(&dialog, u"edtSepTa"_s)->text(), u", "_s);
        QCOMPARE(named<QLineEdit>(&dialog, u"edtPreTa"_s)->text(), u"<"_s);
        QCOMPARE(named<QLineEdit>(&dialog, u"edtPosTa"_s)->text(), u">"_s);
        QCOMPARE(named<QLineEdit>(&dialog, u"edtNew"_s)->text(), u"\\13\\"_s);
        QVERIFY(!named<QCheckBox>(&dialog, u"chbFieldCharReplace"_s)->isChecked());
        // Closes the shown dialog before it goes out of scope.
        dialog.reject();
    }

    // The window's commands keep what OK confirms and nothing that Cancel
    // dismisses.
    void windowRunsTheDialogs()
    {
        TempFolder home;
        // With these two entries set, the date dialog opened by the window is expected to enable
        // its cap box, as DateRangeDialog does when built with true in dateRange.
        home.write(u"tabulon.ini"_s, "[main]\r\ndown_plays=1\r\ndown_playu=1\r\n");
        WindowUnderTest w(home.path());
        w->show();
        // A reference, so each check below reads what the window's commands wrote into the live
        // session after the dialog closed.
        Settings &s = w->session().settings;

        // The callback runs on the dialog opened by the next trigger; it edits the designer
        // separator and then cancels, so ", " must survive.
        whenModal<gui::TfrmSepaEdit>([](gui::TfrmSepaEdit *d) {
            named<QLineEdit>(d, u"edtSepDe"_s)->setText(u" + "_s);
            d->reject();
        });
        w.get<QAction>(u"actSepaEdit"_s)->trigger();
        QCOMPARE(s.sepa_designer, u", "_s);
        // The same edit accepted this time, so the window must copy " + " into its settings.
        whenModal<gui::TfrmSepaEdit>([](gui::TfrmSepaEdit *d) {
            named<QLineEdit>(d, u"edtSepDe"_s)->setText(u" + "_s);
            d->accept();
        });
        w.get<QAction>(u"actSepaEdit"_s)->trigger();
        QCOMPARE(s.sepa_designer, u" + "_s);

        // Read inside the callback, while the dialog is still open, and checked after trigger
        // returns.
        bool capEnabled = false;
        whenModal<gui::DateRangeDialog>([&](gui::DateRangeDialog *d) {
            capEnabled = named<QSpinBox>(d, u"spePlaysCap"_s)->isEnabled();
            named<QSpinBox>(d, u"spePlaysCap"_s)->setValue(30000);
            d->accept();
        });
        w.get<QAction>(u"actDateEdit"_s)->trigger();
        QVERIFY(capEnabled);
        QCOMPARE(s.plays_cap, 30000);
    }

    void dateRange()
    {
        Settings settings;
        settings.date_range = false;
        settings.date_start = QDate(2020, 3, 1);
        settings.plays_cap = 5000;
        // Built with false and with the range off, the dialog disables both date boxes and the cap
        // box.
        gui::DateRangeDialog locked(settings, false);
        QCOMPARE(locked.windowTitle(), u"Date range (plays)"_s);
        QVERIFY(named<QRadioButton>(&locked, u"rbRangeNo"_s)->isChecked());
        QVERIFY(!named<QDateEdit>(&locked, u"dtpDateStart"_s)->isEnabled());
        QVERIFY(!named<QDateEdit>(&locked, u"dtpDateEnd"_s)->isEnabled());
        QVERIFY(!named<QSpinBox>(&locked, u"spePlaysCap"_s)->isEnabled());
        // Checking the range radio enables the date boxes at once.
        named<QRadioButton>(&locked, u"rbRangeYes"_s)->setChecked(true);
        QVERIFY(named<QDateEdit>(&locked, u"dtpDateStart"_s)->isEnabled());

        // The same settings built with true: the cap box is enabled and steps by 10000.
        gui::DateRangeDialog open(settings, true);
        QVERIFY(named<QSpinBox>(&open, u"spePlaysCap"_s)->isEnabled());
        QCOMPARE(named<QSpinBox>(&open, u"spePlaysCap"_s)->singleStep(), 10000);
        named<QRadioButton>(&open, u"rbRangeYes"_s)->setChecked(true);
        named<QDateEdit>(&open, u"dtpDateEnd"_s)->setDate(QDate(2020, 6, 30));
        named<QSpinBox>(&open, u"spePlaysCap"_s)->setValue(20000);
        // Only the end date and the cap are edited, so the copy must still carry the start date
        // given to settings above.
        Settings copy = settings;
        open.applyTo(copy);
        QVERIFY(copy.date_range);
        QCOMPARE(copy.date_start, QDate(2020, 3, 1));
        QCOMPARE(copy.date_end, QDate(2020, 6, 30));
        QCOMPARE(copy.plays_cap, 20000);
    }

    void styleSelection()
    {
        TempFolder home;
        // The user entry is an unrelated key that saving the style must keep.
        const QString ini = home.write(u"tabulon.ini"_s, "[main]\r\nstyle=Fusion\r\nuser=x\r\n");
        // A known starting style gives Cancel something definite to return to.
        QApplication::setStyle(u"Fusion"_s);
        Session session(home.path());
        {
            gui::StyleDialog dialog(session, ini);
            QCOMPARE(dialog.windowTitle(), u"Select a style"_s);
            // Every list entry is collected to check that two known styles are offered and that
            // the list is sorted case-insensitively.
            QStringList names;
            for (int i = 0; i < named<QListWidget>(&dialog, u"lstStyles"_s)->count(); ++i)
                names.append(named<QListWidget>(&dialog, u"lstStyles"_s)->item(i)->text());
            QVERIFY(names.contains(u"Windows"_s));
            QVERIFY(names.contains(u"Fusion"_s));
            QStringList sorted = names;
            sorted.sort(Qt::CaseInsensitive);
            QCOMPARE(names, sorted);

            // A click previews; Cancel puts the stored style back.
            QListWidgetItem *windows = named<QListWidget>(&dialog, u"lstStyles"_s)
                                           ->findItems(u"Windows"_s, Qt::MatchExactly)
                                           .first();
            // Emitting the signal directly runs the preview without real mouse input.
            emit named<QListWidget>(&dialog, u"lstStyles"_s)->itemClicked(windows);
            QCOMPARE(QApplication::style()->name().toLower(), u"windows"_s);
            named<QPushButton>(&dialog, u"btnCancel"_s)->click();
            QCOMPARE(QApplication::style()->name().toLower(), u"fusion"_s);
        }
        {
            gui::StyleDialog dialog(session, ini);
            QListWidgetItem *windows = named<QListWidget>(&dialog, u"lstStyles"_s)
                                           ->findItems(u"Windows"_s, Qt::MatchExactly)
                                           .first();
            // Select acts on the current item, so the item is made current rather than clicked.
            named<QListWidget>(&dialog, u"lstStyles"_s)->setCurrentItem(windows);
            named<QPushButton>(&dialog, u"btnSelect"_s)->click();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(QApplication::style()->name().toLower(), u"windows"_s);
            QCOMPARE(session.settings.style, u"Windows"_s);
            // The file is read back from disk to confirm the choice was written and the other key
            // kept.
            IniFile file;
            file.load(ini);
            QCOMPARE(file.value(u"main"_s, u"style"_s, QString()), u"Windows"_s);
            QCOMPARE(file.value(u"main"_s, u"user"_s, QString()), u"x"_s);
        }
        // Without a stored choice the look is Fusion, whose grayed boxes differ
        // from checked ones; a stored choice wins (above).
        QCOMPARE(gui::StyleDialog::storedStyle(home.file(u"none.ini"_s)), u"Fusion"_s);
    }

    void pathsWindow()
    {
        TempFolder home;
        home.write(u"changes.txt"_s, "Siedler=Settlers\r\n");
        home.write(u"other/changes2.txt"_s, "a=b\r\nc=d\r\n");
        WindowUnderTest w(home.path());
        // The paths window is a child of the main window, found there by its object name.
        auto *paths = named<gui::TfrmPaths>(w.window.get(), u"frmPaths"_s);
        QCOMPARE(paths->windowTitle(), u"Paths"_s);
        // The expected paths are built by appending names straight to this folder, as folder +
        // "xml".
        const QString folder = home.path();
        // Three buttons, three captions, even where the folders agree.
        QStringList captions;
        for (const QString &name : {u"btnReset1"_s, u"btnReset2"_s, u"btnReset3"_s})
            captions.append(named<QPushButton>(paths, name)->text());
        QCOMPARE(captions.value(0), u"Reset all paths to <"_s + folder + u">"_s);
        // A set of the three captions has size 3 only if no two captions are equal.
        QCOMPARE(QSet<QString>(captions.begin(), captions.end()).size(), 3);
        QCOMPARE(named<QLineEdit>(paths, u"edtPathXML"_s)->text(), folder + u"xml"_s);

        // The third reset follows the result file and keeps it.
        const QString elsewhere = home.file(u"other/"_s);
        // Editing only the result box already changes the third reset caption to that file's
        // folder.
        named<QLineEdit>(paths, u"edtResult"_s)->setText(elsewhere + u"mine.txt"_s);
        QCOMPARE(named<QPushButton>(paths, u"btnReset3"_s)->text(),
                 u"Reset all paths but the result file to <"_s + elsewhere + u">"_s);
        // The third reset keeps the result file, and moves the XML path and the session's modify
        // file to its folder.
        named<QPushButton>(paths, u"btnReset3"_s)->click();
        QCOMPARE(named<QLineEdit>(paths, u"edtResult"_s)->text(), elsewhere + u"mine.txt"_s);
        QCOMPARE(named<QLineEdit>(paths, u"edtPathXML"_s)->text(), elsewhere + u"xml"_s);
        QCOMPARE(w->session().settings.modify, elsewhere + u"modify.txt"_s);
        // The first reset moves every path back to the home folder, the result file included.
        named<QPushButton>(paths, u"btnReset1"_s)->click();
        QCOMPARE(w->session().settings.result, folder + u"result.txt"_s);

        // Pickers: titles and filters; a cancelled one changes nothing; a
        // new changes file is read at once.
        QCOMPARE(w->session().substitutions.size(), 1);
        // No answer is queued, so the picker acts as cancelled; it is still recorded as title and
        // start path joined by a bar.
        named<QPushButton>(paths, u"btnBrowseXML"_s)->click();
        QCOMPARE(w.prompter->pickers.last(), u"Select XML cache path|"_s + folder + u"xml"_s);
        QCOMPARE(named<QLineEdit>(paths, u"edtPathXML"_s)->text(), folder + u"xml"_s);
        // The answer the next picker opened will return.
        w.prompter->picks.enqueue(elsewhere + u"changes2.txt"_s);
        named<QPushButton>(paths, u"btnBrowseChange"_s)->click();
        QVERIFY(w.prompter->pickers.last().endsWith(u"|txt file (*.txt);;All files (*)"_s));
        QCOMPARE(w->session().settings.change, elsewhere + u"changes2.txt"_s);
        // After the pick the session holds two substitutions, matching the two lines of
        // changes2.txt, with no further step needed.
        QCOMPARE(w->session().substitutions.size(), 2);
        named<QPushButton>(paths, u"btnBrowseResult"_s)->click();
        // The result and template pickers are told apart by their filters, compared by suffix
        // only.
        QVERIFY(w.prompter->pickers.last().endsWith(u"|TXT file (*.txt);;All files (*)"_s));
        named<QPushButton>(paths, u"btnBrowseTemplate"_s)->click();
        QVERIFY(w.prompter->pickers.last().endsWith(u"|Report file (*.txt)"_s));
    }

    void pickerFilters_data()
    {
        QTest::addColumn<QString>("pairs");
        QTest::addColumn<QString>("filter");
        // Each row pairs a label|mask list with the Qt filter it must become: only the labels are
        // kept, joined by ";;", "*.*" turns into "*" and ";" between masks turns into a space, so
        // "(*.png;*.jpg)" gives "(*.png *.jpg)".
        QTest::addRow("two") << "TXT file (*.txt)|*.txt|All files (*.*)|*.*"
                             << "TXT file (*.txt);;All files (*)";
        QTest::addRow("one") << "Report file (*.txt)|*.txt"
                             << "Report file (*.txt)";
        QTest::addRow("several masks") << "Pictures (*.png;*.jpg)|*.png;*.jpg"
                                       << "Pictures (*.png *.jpg)";
    }
    void pickerFilters()
    {
        QFETCH(QString, pairs);
        QFETCH(QString, filter);
        QCOMPARE(gui::PickerFilter(pairs), filter);
    }
};

// QTEST_MAIN creates the QApplication the widgets need and runs each private slot; the moc include
// is required because this .cpp declares a Q_OBJECT class.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
