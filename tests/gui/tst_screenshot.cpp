#include "analysis/frmsort.h"
#include "guitest.h"
#include "settings/pathswindow.h"
#include "tempfolder.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QTabWidget>
#include <QTest>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

// Pictures of the windows with the demo data loaded, written to the build
// folder for a person to look at (scripts/screenshot.sh takes them under a
// real X server). They are checked here only for being whole pictures.
class TestScreenshot : public QObject
{
    Q_OBJECT
private slots:
    void mainWindowWithDemoData()
    {
        TempFolder home;
        copyDemo(home.path(), "style=Fusion\r\n[setup]\r\nshow_path=1\r\n");
        WindowUnderTest w(home.path());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        w.get<QAction>(u"actStart"_s)->trigger();
        QVERIFY(w->session().slResult.size() > 20);

        const QString folder = QStringLiteral(TABULON_BIN_DIR "/../screenshots/");
        QDir().mkpath(folder);
        const QStringList tabs{u"sources"_s, u"loading"_s, u"fields"_s, u"output"_s};
        for (int i = 0; i < w.get<QTabWidget>(u"tabOptions"_s)->count(); ++i) {
            w.get<QTabWidget>(u"tabOptions"_s)->setCurrentIndex(i);
            QTest::qWait(20);
            const QImage shot = w->grab().toImage();
            QVERIFY(!shot.isNull());
            QCOMPARE(shot.size(), w->size() * shot.devicePixelRatio());
            QVERIFY(shot.save(folder + u"mainwindow-"_s + tabs.value(i) + u".png"_s));
        }
        // The look a first start has: the "Windows" style.
        w.get<QTabWidget>(u"tabOptions"_s)->setCurrentIndex(0);
        QApplication::setStyle(u"Windows"_s);
        QTest::qWait(20);
        QVERIFY(w->grab().toImage().save(folder + u"mainwindow-windows-style.png"_s));
        QApplication::setStyle(u"Fusion"_s);

        auto *paths = named<gui::TfrmPaths>(w.window.get(), u"frmPaths"_s);
        QTRY_VERIFY(paths->isVisible());
        QVERIFY(paths->grab().toImage().save(folder + u"paths.png"_s));
    }

    void sortWindowWithDemoData()
    {
        TempFolder home;
        copyDemo(home.path(), "style=Fusion\r\nuser=demo\r\n");
        WindowUnderTest w(home.path());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        w.get<QAction>(u"actStart"_s)->trigger();

        const QString file = QStringLiteral(TABULON_BIN_DIR "/../screenshots/sort.png");
        QDir().mkpath(QFileInfo(file).absolutePath());
        bool saved = false;
        whenModal<gui::TfrmSort>([&](gui::TfrmSort *dialog) {
            if (QTest::qWaitForWindowExposed(dialog)) {
                // A ranking under way: the game with the lower ID is liked better.
                TRankList &list = dialog->rankList();
                list.Seed(5);
                dialog->PrepareFight();
                for (int duel = 0; duel < 40; ++duel) {
                    const bool left = list.GetID(dialog->game1()) < list.GetID(dialog->game2());
                    QTest::keyClick(dialog, left ? Qt::Key_1 : Qt::Key_2);
                }
                QTest::qWait(50);
                const QImage shot = dialog->grab().toImage();
                saved = !shot.isNull() && shot.save(file);
            }
            dialog->close();
        });
        w.get<QAction>(u"actSort"_s)->trigger();
        QVERIFY(saved);
    }
};

QTEST_MAIN(TestScreenshot)
#include "tst_screenshot.moc"
