#pragma once

#include "settings/settings.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QString>

namespace tabulon {

struct Session;

// All the download engine reads or keeps. The values are the owner's own,
// read at every download, so a change made while a run goes on (the calls
// delay, airplane mode, the engine) counts from the next download.
struct DownloadContext
{
    // The site's addresses: the API token goes to its own host only.
    const SiteConfig &site;
    const bool &airplaneMode;
    // The system's curl instead of the built-in client.
    const bool &engineAlt;
    // The calls delay in milliseconds as stored, and whether the hidden
    // features lift the site's limits on it (CallsDelayMs).
    const int &wait;
    const bool &hiddenFeature;
    // Relative targets are taken from here; ends with a separator.
    const QString &programFolder;
    // The start of the most recent download: on the wall clock for display,
    // and on a monotonic clock for the calls delay, so a change of the system
    // time neither skips nor stretches a wait.
    QDateTime &lastDownload;
    QElapsedTimer &lastDownloadClock;
};

// The context of the program-wide state; valid as long as the session.
DownloadContext DownloadContextOf(Session &session);

} // namespace tabulon
