#pragma once

#include "common/playstat.h"
#include "settings/settings.h"
#include "state/rewriterules.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <memory>

namespace tabulon {

// Made and used above this floor (site/); the session only keeps it.
class Downloader;

// The program-wide state: what the main window holds, so that every
// operation runs the same under the window, the console and a test.
struct Session
{
    explicit Session(const QString &programFolder = QString());

    QString programFolder; // ends with a separator
    Settings settings;
    SiteConfig site;

    QStringList idList;   // the ID list, one game a line
    QString pathGList;    // the ID list's file: last loaded as text or saved
    QStringList slResult; // the game list: header, then one line per game
    SubstitutionList substitutions;
    ModifyRules modifyRules;
    QStringList gameFilter; // GameFilter: the conditions of filter.txt, one per line
    // Play records of the games of a load run (under the padded game ID),
    // kept until the next run; and those of the last user whose plays the
    // collection loader read (under the game ID).
    PlayStatList slPlayStats;
    PlayStatList slPlayStatU;
    QDateTime lastDownload; // start of the most recent download, for display
    // The same start on a monotonic clock: the calls delay is measured on it,
    // so a change of the system time neither skips nor stretches a wait.
    QElapsedTimer lastDownloadClock;
    QDateTime timeStart; // run mark: set after each game's document is had
    bool checkFirst = true;
    // The download engine, kept for the program's life so that what the
    // site sets (its cookies) lasts from one command to the next. Made by
    // the front end on first use.
    std::shared_ptr<Downloader> downloader;

    // History lists of the pickers.
    QStringList historyUsers;
    QStringList historyGeeklists;
    QStringList historyFamilies;
    QStringList historyScripts;
    QStringList historyTemplates;
};

} // namespace tabulon
