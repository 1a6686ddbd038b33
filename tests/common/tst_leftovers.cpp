/*
 * Checks the cleanup of leftover files: RemoveAbandonedWorkFolders on staging folders with and
 * without an owner file, MarkWorkFolderOwner writing the process id, and RemoveStaleSiblings on
 * files beside a target. Old files are made by moving their modification time back with
 * std::filesystem. A process id that has surely ended comes from running true to its end.
 */
#include "common/leftovers.h"
#include "tempfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <filesystem>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

void age(const QString &path, int days)
{
    // Moves the modification time back by whole days of 24 hours each.
    const auto when = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * days);
    // encodeName gives the path in the local 8-bit encoding that std::filesystem takes here.
    std::filesystem::last_write_time(QFile::encodeName(path).toStdString(), when);
}

// The id of a process that has ended.
qint64 endedPid()
{
    QProcess process;
    // Waits for true to exit before returning, so the id belongs to a process that has finished.
    process.start(u"true"_s, {});
    process.waitForStarted();
    const qint64 pid = process.processId();
    process.waitForFinished();
    return pid;
}

} // namespace

class TestLeftovers : public QObject
{
    Q_OBJECT
private slots:
    // A killed run's staging folder goes; one another process still fills,
    // and this process's own, stay.
    void workFolders()
    {
        TempFolder home;
        const auto staging = [&](const QString &name, const QByteArray &owner) {
            const QString path = home.file(u"csv/"_s + name);
            QDir().mkpath(path);
            home.write(u"csv/"_s + name + u"/votes_000013.csv"_s, "x");
            if (!owner.isNull())
                home.write(u"csv/"_s + name + u"/.owner"_s, owner);
            return path;
        };
        // A sleeping child is a process that is still running; it is killed at the end so it does
        // not outlive the test.
        QProcess sleeper;
        sleeper.start(u"sleep"_s, {u"30"_s});
        QVERIFY(sleeper.waitForStarted());
        // Each staging folder gets a file, and a .owner file holding a process id when an owner is
        // given.
        const QString dead = staging(u".tabulon-staging-dead01"_s, QByteArray::number(endedPid()));
        const QString live =
            staging(u".tabulon-staging-live01"_s, QByteArray::number(sleeper.processId()));
        const QString own = staging(u".tabulon-staging-mine01"_s,
                                    QByteArray::number(QCoreApplication::applicationPid()));
        // With no owner file, age decides: the folder aged two days goes, the fresh one stays.
        const QString oldUnmarked = staging(u".tabulon-staging-old001"_s, QByteArray());
        const QString newUnmarked = staging(u".tabulon-staging-new001"_s, QByteArray());
        // keep-me lacks the prefix, so it stays even with an ended owner.
        const QString other = staging(u"keep-me"_s, QByteArray::number(endedPid()));
        age(oldUnmarked, 2);

        RemoveAbandonedWorkFolders(home.file(u"csv/"_s), u".tabulon-staging-"_s);

        QVERIFY(!QFileInfo::exists(dead));
        QVERIFY(!QFileInfo::exists(oldUnmarked));
        QVERIFY(QFileInfo::exists(live));
        QVERIFY(QFileInfo::exists(own));
        QVERIFY(QFileInfo::exists(newUnmarked));
        QVERIFY(QFileInfo::exists(other));
        sleeper.kill();
        sleeper.waitForFinished();
    }

    void marksItsOwner()
    {
        TempFolder home;
        QDir().mkpath(home.file(u"stage"_s));
        MarkWorkFolderOwner(home.file(u"stage"_s));
        // .owner holds this process's id as decimal text.
        QCOMPARE(home.read(u"stage/.owner"_s).toLongLong(), QCoreApplication::applicationPid());
    }

    void staleSiblings()
    {
        TempFolder home;
        const QString target = home.write(u"result.xlsx"_s, "old");
        const QString stale = home.write(u"result.xlsx.Ab3dE9"_s, "partial");
        const QString recent = home.write(u"result.xlsx.Zz9yY8"_s, "being written");
        // Of the files aged a day, only the one named after the target plus a dot and six
        // characters goes; .backup1 is longer, and result2 has another name.
        const QString longer = home.write(u"result.xlsx.backup1"_s, "mine");
        const QString otherName = home.write(u"result2.xlsx.Ab3dE9"_s, "other");
        for (const QString &file : {target, stale, longer, otherName})
            age(file, 1);
        // recent is not aged, so it is too new for the limit of 3600 and stays; the target itself
        // is aged yet kept.
        RemoveStaleSiblings(target, 3600);
        QVERIFY(!QFileInfo::exists(stale));
        QVERIFY(QFileInfo::exists(target));
        QVERIFY(QFileInfo::exists(recent));
        QVERIFY(QFileInfo::exists(longer));
        QVERIFY(QFileInfo::exists(otherName));
    }
};

QTEST_GUILESS_MAIN(TestLeftovers)
#include "tst_leftovers.moc"
