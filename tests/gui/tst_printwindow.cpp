/*
 * Checks the main window's PDF and print-preview commands on a three-game result and a one-band
 * report template. The PDF goes next to the template and is announced in a message. The preview
 * shows two pages and keeps the window busy while it is open. A missing template is reported
 * without leaving the window busy.
 */
#include "consumers/reportpreview.h"
#include "guitest.h"

#include <QAction>
#include <QFile>
#include <QPrintPreviewWidget>
#include <QTest>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

// The rows are not in name order, and the template's SORT line puts them in order by name.
const QByteArray kResult = "id,name,yearpublished\r\n"
                           "1,Zendo,2001\r\n"
                           "2,Acquire,1964\r\n"
                           "3,Bohnanza,1997\r\n";
// 100 mm bands: two games a page, so three games make two pages.
const QByteArray kTemplate = "SORT,name\r\n"
                             "HEADER,Games,,{p}/{n}\r\n"
                             "SHAPE,0,0,100,100,ROUNDRECT,#000000,#EEEEEE,1\r\n"
                             "TEXT,2,2,80,6,[name],Helvetica,#000000,#FFFFFF,12\r\n";

} // namespace

class TestPrintWindow : public QObject
{
    Q_OBJECT
private slots:
    void pdfCommand()
    {
        TempFolder home;
        home.write(u"result.txt"_s, kResult);
        home.write(u"report1.txt"_s, kTemplate);
        WindowUnderTest w(home.path());
        w.get<QAction>(u"actPDF"_s)->trigger();
        const QString pdf = home.file(u"report1.pdf"_s);
        // The PDF takes the template's base name, so report1.txt yields report1.pdf in the same
        // folder.
        QCOMPARE(w.prompter->messages, QStringList{u"Report created: "_s + pdf});
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.read(5) == "%PDF-");
        QVERIFY(!w->isBusy());
    }

    void previewShowsThePages()
    {
        TempFolder home;
        home.write(u"result.txt"_s, kResult);
        home.write(u"report1.txt"_s, kTemplate);
        WindowUnderTest w(home.path());
        int pages = -1;
        bool busy = false;
        // The callback runs once the modal preview is open. It records the busy state and the page
        // count, then rejects the dialog so that trigger() returns.
        whenModal<gui::TfrmReportPreview>([&](gui::TfrmReportPreview *preview) {
            busy = w->isBusy();
            auto *view = preview->findChild<QPrintPreviewWidget *>();
            QVERIFY(view);
            pages = view->pageCount();
            preview->reject();
        });
        w.get<QAction>(u"actPrint"_s)->trigger();
        QCOMPARE(pages, 2);
        QVERIFY(busy);
        QVERIFY(!w->isBusy());
        QVERIFY(w.prompter->messages.isEmpty());
        QCOMPARE(w->findChild<QAction *>(u"actPrint"_s)->shortcut(), QKeySequence(u"Alt+P"_s));
    }

    void missingTemplate()
    {
        // No report1.txt is written, so the template lookup fails.
        TempFolder home;
        home.write(u"result.txt"_s, kResult);
        WindowUnderTest w(home.path());
        w.get<QAction>(u"actPDF"_s)->trigger();
        QCOMPARE(w.prompter->messages.size(), 1);
        QVERIFY(w.prompter->messages.first().startsWith(u"Print template not found <"_s));
        QVERIFY(!w->isBusy());
    }
};

QTEST_MAIN(TestPrintWindow)
#include "tst_printwindow.moc"
