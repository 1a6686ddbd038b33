#include "lists/loaderframe.h"

#include "common/runcontrol.h"
#include "lists/idlistcommands.h"
#include "site/cache.h"
#include "site/downloader.h"
#include "state/session.h"

using namespace Qt::StringLiterals;

namespace tabulon {

LoaderFrame::LoaderFrame(Session &session, RunControl &run, Downloader &downloader, bool stoppable)
    : m_session(session), m_run(run), m_downloader(downloader), m_stoppable(stoppable)
{
    m_run.setBusy(true);
    if (m_stoppable)
        m_run.setInProgress(true);
}

LoaderFrame::~LoaderFrame()
{
    end();
}

bool LoaderFrame::stopped() const
{
    return m_stoppable && !m_run.inProgress();
}

bool LoaderFrame::giveUp() const
{
    m_run.processEvents();
    return stopped();
}

bool LoaderFrame::downloadAndWait(const QString &url, const QString &file, bool csvMode,
                                  const QString &scheduledText, bool noCache)
{
    return WaitForScheduledDocument(
        m_run, m_downloader, m_session.settings, url, file, noCache,
        [&] { m_run.setStatus(StatusField::Current, scheduledText); }, csvMode,
        [this] { return stopped(); });
}

bool LoaderFrame::download(const QString &url, const QString &file)
{
    // A failed download is tried again (the engine keeps the calls delay
    // between the attempts), as often as a placeholder is waited for.
    for (int attempt = 0; attempt < kPlaceholderMaxAnswers; ++attempt) {
        if (giveUp())
            return false;
        if (m_downloader.GetInetFile(url, file, true, false))
            return true;
        if (m_session.settings.airplane_mode)
            return false;
    }
    return false;
}

void LoaderFrame::end()
{
    if (m_ended)
        return;
    m_ended = true;
    m_run.setStatus(StatusField::Current, QString());
    m_run.setStatus(StatusField::Count1, IdListCountText(m_session.idList));
    m_run.setBusy(false);
}

ListLoadOutcome LoaderFrame::finish(ListLoadOutcome outcome, FollowUps followUps)
{
    using Status = ListLoadOutcome::Status;
    if (outcome.status == Status::Done && stopped())
        outcome.status = Status::Stopped;
    end();
    if (followUps == FollowUps::None)
        return outcome;
    const Settings &s = m_session.settings;
    // A stopped or failed load does not go on into the game loader: the
    // person asked it to end, or must first see what went wrong.
    outcome.autoLoadGames = s.auto_load && outcome.status == Status::Done &&
                            (followUps == FollowUps::WhenDone || outcome.usersFailed == 0);
    // Nor does a stopped one ask the site about versions.
    outcome.checkVersion = s.checkver && m_session.checkFirst && outcome.status != Status::Failed &&
                           outcome.status != Status::Stopped;
    return outcome;
}

ListLoadOutcome LoaderFrame::unfinished(ListLoadOutcome::Status status)
{
    ListLoadOutcome outcome;
    outcome.status = status;
    return finish(outcome, FollowUps::None);
}

ListLoadOutcome LoaderFrame::failed(const QString &message)
{
    m_run.message(message, MessageKind::Error);
    return unfinished(ListLoadOutcome::Status::Failed);
}

} // namespace tabulon
