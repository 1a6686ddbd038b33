/*
 * Serves the game loader's side-data requests during a run by passing each one to its download or
 * image function with the session's settings. Votes and detailed plays write into one SideFiles
 * set. The set is created on first use and lasts only for the run: beginRun and abandonRun discard
 * it, and finishRun commits it. A run therefore calls beginRun first and ends with finishRun or
 * abandonRun.
 */
#include "loader/loadersidedata.h"

#include "common/paths.h"
#include "common/runcontrol.h"
#include "loader/gameimages.h"
#include "loader/languages.h"
#include "loader/plays.h"
#include "loader/qrcode.h"
#include "loader/tags.h"
#include "loader/votes.h"
#include "state/session.h"

namespace tabulon {

// The images folder is resolved once here, so a later change to imagespath is not seen by this
// object.
LoaderSideData::LoaderSideData(Session &session, RunControl &run, Downloader &downloader)
    : m_session(session), m_run(run), m_downloader(downloader),
      m_imagesFolder(session.settings.dataFolder(session.settings.imagespath))
{
}

LoaderSideData::~LoaderSideData() = default;

QString LoaderSideData::imageField(qint64 id, const QString &quotedName, const QString &imageUrl,
                                   const QString &thumbnailUrl, bool imagePersonal,
                                   bool thumbnailPersonal)
{
    return FetchGameImage(m_session.settings, m_imagesFolder, m_downloader, id, quotedName,
                          imageUrl, thumbnailUrl, imagePersonal, thumbnailPersonal);
}

QString LoaderSideData::qrCodeField(qint64 id)
{
    return FetchGameQRCode(m_session.settings, m_imagesFolder, id);
}

std::array<int, 10> LoaderSideData::votes(qint64 id, QStringList &runVotes)
{
    // Starts at zero; DownloadVotes fills the counters and adds to runVotes.
    std::array<int, 10> counters{};
    DownloadVotes(m_session, m_run, m_downloader, files(), id, m_session.settings.down_votes_ext,
                  counters, runVotes);
    return counters;
}

GameSideData::PlayCounts LoaderSideData::plays(qint64 id, bool detail)
{
    PlayCounts counts;
    if (detail) {
        const PlaysDetail result = DownloadPlaysDetail(m_session, m_run, m_downloader, files(), id);
        counts.plays = result.plays;
        counts.unique = result.unique;
    } else {
        counts.plays = DownloadPlaysCount(m_session, m_run, m_downloader, id);
    }
    return counts;
}

QString LoaderSideData::languages(qint64 id)
{
    // After Stop the game's line is dropped anyway: no further download.
    if (!m_run.inProgress())
        return QString();
    return DownloadLanguages(m_session, m_run, m_downloader, id);
}

GameSideData::Tags LoaderSideData::tags(qint64 id)
{
    if (!m_run.inProgress())
        return {};
    return DownloadTags(m_session, m_downloader, id);
}

SideFiles &LoaderSideData::files()
{
    // Created lazily, so a run that writes no votes or play details leaves m_files empty, and
    // finishRun then has nothing to commit and reports success.
    if (!m_files)
        m_files = std::make_unique<SideFiles>(CsvFolder(m_session.settings));
    return *m_files;
}

void LoaderSideData::beginRun()
{
    m_files.reset();
}

void LoaderSideData::abandonRun()
{
    m_files.reset();
}

bool LoaderSideData::finishRun(QStringList *failures)
{
    if (!m_files)
        return true;
    const bool ok = m_files->commit(failures);
    // Reset even when the commit fails, so the next run never starts with this run's files.
    m_files.reset();
    return ok;
}

} // namespace tabulon
