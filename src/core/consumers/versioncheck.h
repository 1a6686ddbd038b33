#pragma once

#include <QString>

namespace tabulon {

class Downloader;
struct Session;

// The version this program announces in its title and compares against:
// the build's version ("1.29"), which tabulon-cli --version prints too.
QString ProgramVersion();
// "Tabulon64 - Ver 1.29", followed by the suffix when one is given.
QString ProgramTitle(const QString &suffix = QString());

// Whether the text of the version file names a newer version: the text,
// trimmed and upper-cased, compared with ours as plain text. So "1.3" counts
// as newer than "1.29" and "1.100" does not; the file has always been
// written for that comparison.
bool IsNewerVersion(const QString &fileText, const QString &current = ProgramVersion());

struct VersionCheckResult
{
    enum class Kind {
        Skipped,     // not asked for, done already, or no version address
        Unreachable, // the version file could not be had
        Newer,       // fileText names a newer version
        UpToDate,
    };
    Kind kind = Kind::Skipped;
    QString fileText; // the version file as read, line break included
};

// The version file's name in the program folder: "tabulon.ver".
QString VersionFileName(const Session &session);

// Runs once per run of the program when "Check ver." is on: clears
// CheckFirst, downloads the version file into the program folder and
// compares it with this version. Skipped while the site configuration names
// no version address.
VersionCheckResult CheckVersion(Session &session, Downloader &downloader);

} // namespace tabulon
