#include "fakesite.h"
#include "guitest.h"
#include "tempfolder.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

const QString kGeeklistPath = u"/xmlapi/geeklist/123456"_s;
const QString kFamilyPath = u"/xmlapi2/family?id=8374"_s;

// The site is asked to answer the first geeklist request with 429 and the
// given Retry-After.
QJsonObject busyOnce(int seconds)
{
    return {{u"match"_s, kGeeklistPath},
            {u"times"_s, 1},
            {u"status"_s, 429},
            {u"retry_after"_s, QString::number(seconds)}};
}

} // namespace

// The window with its real download engine against the fake site: what a
// person sees while the site makes them wait, and what the engine keeps
// from one command to the next.
class TestWindowSite : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A token from the environment keeps the system keychain out of it.
        qputenv("TABULON_API_TOKEN", "0f8fad5b-d9cb-469f-a165-70867728950e");
        QVERIFY2(m_site.start(), qPrintable(m_site.error()));
        m_site.setDocument(kGeeklistPath, fixture(u"lists/geeklist_123456.xml"_s));
        m_site.setDocument(kFamilyPath, fixture(u"lists/family_8374.xml"_s));
    }
    void init()
    {
        m_site.setRules({});
        m_site.clearRequests();
    }
    void cleanup() { QApplication::restoreOverrideCursor(); }

    void busySiteWaitIsShown()
    {
        TempFolder home;
        writeSettings(home);
        m_site.setRules({busyOnce(3)});
        WindowUnderTest w(home.path());
        w->show();
        auto *status = w.get<QLabel>(u"labCurrent"_s);
        QStringList seen;
        QTimer look;
        connect(&look, &QTimer::timeout, this, [&] {
            if (seen.isEmpty() || seen.last() != status->text())
                seen.append(status->text());
        });
        look.start(50);
        w.get<QAction>(u"actLoadGeeklist"_s)->trigger();
        look.stop();

        for (int left = 3; left >= 1; --left) {
            const QString text = u"The site is busy: waiting %1 s (try 1 of 5)"_s.arg(left);
            QVERIFY2(seen.contains(text), qPrintable(seen.join(u" | "_s)));
        }
        QCOMPARE(m_site.requestCount(), 2);
        QCOMPARE(w->session().idList.value(0).left(6), u"000013"_s);
        QCOMPARE(status->text(), u"ID list: 3 lines"_s);
        QVERIFY(w.prompter->messages.isEmpty());
    }

    // Stop ends the site's wait at once, and a Stop is no error.
    void stopEndsTheWait()
    {
        TempFolder home;
        writeSettings(home);
        home.write(u"gamelist.txt"_s, "000005\r\n");
        // A wait far longer than the test may take: only the Stop ends it.
        m_site.setRules({busyOnce(120)});
        WindowUnderTest w(home.path());
        w->show();
        QElapsedTimer sinceStop;
        QTimer::singleShot(500, w.window.get(), [&] {
            QVERIFY(w.get<QLabel>(u"labCurrent"_s)->text().startsWith(u"The site is busy"_s));
            sinceStop.start();
            QTest::mouseClick(w.get<QPushButton>(u"btnStop"_s), Qt::LeftButton);
        });
        w.get<QAction>(u"actLoadGeeklist"_s)->trigger();

        QVERIFY(sinceStop.isValid());
        QVERIFY2(sinceStop.elapsed() < 30000, qPrintable(QString::number(sinceStop.elapsed())));
        QCOMPARE(m_site.requestCount(), 1);
        QVERIFY2(w.prompter->messages.isEmpty(), qPrintable(w.prompter->messages.join(u'\n')));
        QCOMPARE(w.get<QLabel>(u"labCurrent"_s)->text(), u"Stopped: the ID list is as it was"_s);
        QCOMPARE(w->session().idList, QStringList{u"000005"_s});
    }

    // One engine for the program's life: a cookie the site sets during one
    // command is sent with the next command's request.
    void cookieLastsFromCommandToCommand()
    {
        TempFolder home;
        writeSettings(home);
        m_site.setRules({QJsonObject{
            {u"match"_s, kGeeklistPath},
            {u"headers"_s, QJsonObject{{u"Set-Cookie"_s, u"SessionID=abc123; Path=/"_s}}}}});
        WindowUnderTest w(home.path());
        w.get<QAction>(u"actLoadGeeklist"_s)->trigger();
        w.get<QAction>(u"actLoadFamily"_s)->trigger();

        const QList<FakeSite::Request> requests = m_site.requests();
        QCOMPARE(requests.size(), 2);
        QVERIFY(requests.at(0).cookie.isEmpty());
        QCOMPARE(requests.at(1).key, kFamilyPath);
        QVERIFY2(requests.at(1).cookie.contains(u"SessionID=abc123"_s),
                 qPrintable(requests.at(1).cookie));
        QVERIFY(w.prompter->messages.isEmpty());
    }

private:
    // The fake site as the site, no calls delay, no version check.
    void writeSettings(TempFolder &home)
    {
        home.write(u"tabulon.ini"_s,
                   "[main]\r\nhiddenfeature=1\r\nwait=0\r\naction=1\r\ngeeklist=123456\r\n"
                   "family=8374\r\n[site]\r\nbase=" +
                       m_site.base().toUtf8() + "\r\nversion_url=\r\n");
    }

    FakeSite m_site;
};

QTEST_MAIN(TestWindowSite)
#include "tst_windowsite.moc"
