#pragma once

#include <QString>

namespace tabulon {

class Downloader;
class RunControl;
struct Session;

// How a list loader command ended, for the front end.
struct ListLoadOutcome
{
    enum class Status {
        Done,    // every user was tried (some may have failed: usersFailed)
        Refused, // the input check failed: nothing changed
        Stopped, // Stop was pressed
        Failed   // the download engine or the parser ended the command
    };
    Status status = Status::Refused;
    int usersFailed = 0;        // users whose collection was not had
    bool autoLoadGames = false; // "Auto load games": start the game loader now
    bool checkVersion = false;  // "Check ver.": run the session's version check now
};

// The frame every list loader runs in: the busy state from start to end,
// the downloads with their waiting for documents the site still prepares,
// and the end step that returns the front end to its idle state (also when
// the load was refused or stopped: the destructor runs it if end() was not
// called).
class LoaderFrame
{
public:
    // stoppable: the loader sets the in-progress flag and gives up when Stop
    // is pressed; the page loaders run to their end instead.
    LoaderFrame(Session &session, RunControl &run, Downloader &downloader, bool stoppable);
    ~LoaderFrame();
    LoaderFrame(const LoaderFrame &) = delete;
    LoaderFrame &operator=(const LoaderFrame &) = delete;

    // Downloads a document the site may first have to prepare (delete
    // first): WaitForScheduledDocument, showing scheduledText while the file
    // is the site's placeholder, and given up on Stop. csvMode selects the
    // CSV form of the placeholder test. Download errors the engine throws
    // pass through.
    bool downloadAndWait(const QString &url, const QString &file, bool csvMode,
                         const QString &scheduledText, bool noCache = false);
    // Downloads a document that is never a placeholder, with the same rules
    // for Stop, airplane mode and failed downloads (tried again a bounded
    // number of times).
    bool download(const QString &url, const QString &file);

    bool stopped() const;
    // The end step: progress text emptied, count label refreshed, busy off.
    void end();

    // What follows a list load: nothing, or the session's version check and,
    // with "Auto load games", the game loader. The game loader follows a load
    // that was done, or with EveryNameLoaded only one that loaded its list.
    enum class FollowUps { None, WhenDone, EveryNameLoaded };
    // The ending every list load shares: a load that Stop cut short counts
    // as stopped, the end step runs, and the follow-ups are asked for (the
    // version check unless the load failed or was stopped).
    ListLoadOutcome finish(ListLoadOutcome outcome, FollowUps followUps);
    // A load that ended before its list was applied (Stopped, Failed or
    // Refused): the end step runs, nothing follows.
    ListLoadOutcome unfinished(ListLoadOutcome::Status status);
    // A load the download engine ended: its message is told as an error.
    ListLoadOutcome failed(const QString &message);

private:
    bool giveUp() const;

    Session &m_session;
    RunControl &m_run;
    Downloader &m_downloader;
    bool m_stoppable;
    bool m_ended = false;
};

} // namespace tabulon
