#pragma once

#include <QString>

namespace tabulon {

class Downloader;
class RunControl;
class SideFiles;
struct Session;
struct Settings;

// The date range of the plays downloads ("Date range (plays)"): the query
// tail "&mindate=YYYY-MM-DD&maxdate=YYYY-MM-DD" and the cache-name part
// "_DYYYYMMDD-YYYYMMDD"; both empty while the range is off.
QString PlaysDateQuery(const Settings &settings);
QString PlaysDateFileSuffix(const Settings &settings);

// The request and the cache file (in the XML cache folder) of a page of a
// game's plays: padded ID + date part + "_P" + padded page + ".xml", e.g.
// 000013_D20240101-20241231_P000001.xml.
QString GamePlaysPageUrl(const Session &session, qint64 id, int page);
QString GamePlaysPageFile(const Settings &settings, qint64 id, int page);
// The same for a user's plays, under the file-safe user name.
QString UserPlaysPageUrl(const Session &session, const QString &user, int page);
QString UserPlaysPageFile(const Settings &settings, const QString &user, int page);

// The quantity of a logged play as the plays count it: 1 when the text is
// not an integer, is below 1, or is above the plays cap ("plays_cap").
int PlayQuantity(const QString &text, int playsCap);

// The number of plays the site reports for the game (the first page's
// "total"), not a sum of quantities; 0 when the page cannot be had.
qint64 DownloadPlaysCount(Session &session, RunControl &run, Downloader &downloader, qint64 id);

struct PlaysDetail
{
    qint64 plays = 0; // sum of the quantities
    int unique = 0;   // distinct users who logged plays
    bool stopped = false;
};

// Every page of the game's plays. A play with "id" and "userid" counts its
// quantity for the logging user and its date. Writes (through files, with
// "Save as unicode") plays_PADDEDID.csv, "User;Plays" then "NAME";COUNT per
// logging user, most plays first and equal counts in descending order of
// the name ignoring case (the user ID stands for a user whose name no
// player entry gave), and playd_PADDEDID.csv, "Date;Plays" then DATE;COUNT
// in ascending order of the date. Every player with "userid", "username",
// "name", "win", "new", "color" and "score" becomes a play record in the
// session's slPlayStats under the padded ID (a play without such a player
// one record with empty player fields). After Stop nothing is written.
PlaysDetail DownloadPlaysDetail(Session &session, RunControl &run, Downloader &downloader,
                                SideFiles &files, qint64 id);

// Every page of the user's plays into the session's slPlayStatU (which the
// caller empties first), each record under the game ID as the site gives
// it: one per player with "userid", "username", "name", "startposition",
// "color", "score", "new", "rating" and "win", or one with empty player
// fields for a play without such a player. False after Stop.
bool DownloadUserPlays(Session &session, RunControl &run, Downloader &downloader,
                       const QString &user);

} // namespace tabulon
