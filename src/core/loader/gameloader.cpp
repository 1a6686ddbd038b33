#include "loader/gameloader.h"

#include "common/commatext.h"
#include "common/paths.h"
#include "common/runaside.h"
#include "common/runcontrol.h"
#include "common/textfile.h"
#include "common/textutil.h"
#include "loader/gamebatch.h"
#include "loader/gameextractor.h"
#include "loader/idlistline.h"
#include "loader/personalcollection.h"
#include "loader/playfiles.h"
#include "loader/readahead.h"
#include "loader/resultcolumns.h"
#include "loader/sanitise.h"
#include "loader/sidedata.h"
#include "loader/sidefiles.h"
#include "loader/tables.h"
#include "site/cache.h"
#include "site/cacheddocument.h"
#include "site/cachenames.h"
#include "site/downloader.h"
#include "site/endpoints.h"
#include "site/unavailable.h"
#include "site/xmldocument.h"
#include "state/session.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace tabulon {

namespace {

constexpr qint64 kNeverLoadedId = 90526;

// IDs of the previous result: the text before the first comma of each line,
// when it is an integer.
QSet<qint64> oldResultIds(const QString &fileName)
{
    QSet<qint64> ids;
    for (const QString &line : LoadTextFile(fileName)) {
        const qsizetype comma = line.indexOf(u',');
        if (const auto id =
                ParseInteger(comma < 0 ? QStringView(line) : QStringView(line).left(comma)))
            ids.insert(*id);
    }
    return ids;
}

// A game ID names a game only when it is a positive integer: "-13" or "0"
// would be sent to the site as they are.
std::optional<qint64> gameIdOf(QStringView item)
{
    const std::optional<int> id = ParseInteger(item);
    if (!id || *id <= 0)
        return std::nullopt;
    return *id;
}

// The root element of a game document of the genre.
const char *gameRootName(Genre genre)
{
    return genre == Genre::RPGs ? "items" : "boardgames";
}

// A game element found, and not one of another type than asked for when
// those are passed over.
bool isGameToRead(pugi::xml_node game, bool skipOthers)
{
    return game && !(skipOthers &&
                     QString::fromUtf8(game.attribute("subtypemismatch").value()) == u"true"_s);
}

// What a document read ahead held for its line.
enum ReadResult : char { NotRead = 0, GameRead = 1, OtherKind = 2, NoGame = 3 };

QString statusText(int index, int count, const QString &lastName, qint64 id)
{
    const double percent = (index + 1) * 100.0 / count;
    return QLocale().toString(percent, 'f', 2) + u"% "_s + DoubleAmpersands(lastName) +
           u" (ID: "_s + QString::number(id) + u')';
}

// The UI state every way out of a run restores.
void endRunState(RunControl &run)
{
    run.setStatus(StatusField::Current, QString());
    run.setBusy(false);
}

} // namespace

// What one run carries from step to step.
struct GameLoader::RunState
{
    RunState(Session &session, RunControl &run, Downloader &downloader, GameSideData &sideData,
             bool batched, const QString &xmlFolder)
        : settings(session.settings), batched(batched), xmlFolder(xmlFolder), lines(session.idList),
          count(int(lines.size())),
          sanitise(SanitiseOptions::from(settings, session.substitutions)),
          extractor(settings, sanitise, tables, sideData), xml(run, downloader)
    {
    }

    Settings &settings;
    const bool batched;
    const QString xmlFolder;
    const QStringList lines;
    const int count;
    QSet<qint64> oldIds;
    PersonalCollection personal;
    const PersonalCollection *personalData = nullptr;
    QStringList fieldNames;
    // Games asked for in a request for several (whatever came of it), and
    // those whose documents such an answer gave: they are fresh for the rest
    // of the run.
    QSet<qint64> askedInBatch;
    QSet<qint64> fetchedThisRun;
    QString gameCacheFolder;
    RunTables tables;
    const SanitiseOptions sanitise;
    GameExtractor extractor;
    TDMXML xml;
    // Each line's parts and game ID (0 for none), worked out once.
    QList<IdListLine> plannedLines;
    QList<qint64> plannedIds;
    // What the read-ahead threads work with: the settings as the run began
    // (the window may change its own meanwhile), and per slot an extractor
    // and whether it read the slot's game (1), or found none to read in its
    // document (2).
    std::unique_ptr<const Settings> readAheadSettings;
    std::vector<std::unique_ptr<GameExtractor>> slotExtractors;
    std::vector<char> slotRead;
    // Documents read and parsed ahead on worker threads; null where each
    // game's document is fetched in turn (files only).
    // Declared after what its threads use, so it stops them first.
    std::unique_ptr<DocumentReadAhead> readAhead;
    // Cache files this run downloaded or deleted: what was read ahead of
    // them may be out of date.
    QSet<QString> touchedFiles;
    bool filtering = false;
    QString lastName;
    int added = 0;
    // Games whose documents were had, and the transient failures since the
    // last one.
    int obtained = 0;
    int transientInRow = 0;
    QList<qint64> unavailable;
    // Games whose cached documents were due for renewal and were used as
    // they were, because the site gave no new one.
    QList<qint64> notRenewed;
    LoadOutcome outcome;
};

GameLoader::GameLoader(Session &session, RunControl &run, Downloader &downloader,
                       GameSideData &sideData)
    : m_session(session), m_run(run), m_downloader(downloader), m_sideData(sideData)
{
}

LoadOutcome GameLoader::run(bool batched)
{
    Settings &settings = m_session.settings;
    const QString xmlFolder = settings.dataFolder(settings.xmlpath);
    if (const QString refusal = startCheck(xmlFolder); !refusal.isEmpty()) {
        LoadOutcome outcome;
        outcome.status = LoadOutcome::Status::Refused;
        outcome.message = refusal;
        m_run.message(refusal);
        return outcome;
    }

    RemoveStaleDownloadFiles(xmlFolder);

    m_run.setBusy(true);
    m_run.setStatus(StatusField::Current, QString());

    RunState state(m_session, m_run, m_downloader, m_sideData, batched, xmlFolder);
    state.oldIds = oldResultIds(settings.dataPath(settings.result2));
    // Stop is live from here: a large collection export takes a while.
    m_run.setInProgress(true);
    if (settings.recobest) {
        state.personal = LoadPersonalCollection(settings, [this] {
            m_run.processEvents();
            return !m_run.inProgress();
        });
        state.personalData = &state.personal;
        if (!m_run.inProgress())
            return stopped(state, 0);
    }
    m_run.setProgress(0, state.count);

    state.fieldNames = ResultFieldNames(settings);
    m_session.slResult.clear();
    m_session.slResult.append(state.fieldNames.join(u','));

    m_session.slPlayStats.clear();
    m_sideData.beginRun();
    planLines(state);
    // The games' cache files all live in one folder: made sure of once here,
    // not again for every game.
    state.gameCacheFolder = CacheFolder(xmlFolder);
    state.filtering = settings.filtered && !m_session.gameFilter.isEmpty() && m_filter;
    if (!settings.only_files)
        planReadAhead(state);

    try {
        for (int i = 0; i < state.count; ++i) {
            m_run.setProgress(i + 1, state.count);
            m_run.processEvents();
            if (!m_run.inProgress())
                return stopped(state, i);
            loadGame(state, i);
            if (state.readAhead)
                state.readAhead->release(i);
            m_run.processEvents();
        }
    } catch (const DownloadError &e) {
        state.outcome.status = LoadOutcome::Status::Failed;
        state.outcome.message = e.message();
        state.outcome.gamesWritten = state.added;
        m_sideData.abandonRun();
        endRunState(m_run);
        m_run.message(e.message(), MessageKind::Error);
        return state.outcome;
    }
    // Stop during the last game's downloads: what that game gathered is
    // incomplete, so the run writes nothing, as for any other game.
    if (!m_run.inProgress())
        return stopped(state, state.count);
    if (state.obtained == 0 && !state.unavailable.isEmpty()) {
        // Nothing to show for the run: the previous result stays.
        state.outcome.status = LoadOutcome::Status::Failed;
        state.outcome.linesRead = state.count;
        state.outcome.unavailable = state.unavailable;
        state.outcome.message = UnavailableGamesText(state.unavailable) +
                                u"\nNo game could be downloaded: nothing was written."_s;
        m_sideData.abandonRun();
        endRunState(m_run);
        m_run.message(state.outcome.message, MessageKind::Error);
        return state.outcome;
    }
    return finish(state);
}

QString GameLoader::startCheck(const QString &xmlFolder) const
{
    // Nothing has changed when one fails.
    if (!EnsureFolder(xmlFolder))
        return u"Can't start, XML cache path is invalid"_s;
    if (!EnsureFolder(m_session.settings.dataFolder(m_session.settings.imagespath)))
        return u"Can't start, images path is invalid"_s;
    if (m_session.idList.isEmpty())
        return u"The game list is empty"_s;
    // A list of lines none of which names a game would replace the result
    // with an empty one, as surely as an empty list would.
    const bool namesAGame =
        std::any_of(m_session.idList.cbegin(), m_session.idList.cend(), [](const QString &line) {
            const std::optional<qint64> id = gameIdOf(ParseIdListLine(line).id());
            return id && *id != kNeverLoadedId;
        });
    if (!namesAGame)
        return u"The game list holds no game ID: none of its "_s +
               QString::number(m_session.idList.size()) +
               u" lines starts with a game's number, so there is nothing to load"_s;
    // Without a result file the run could write nothing it is for.
    if (m_session.settings.dataPath(m_session.settings.result).isEmpty())
        return u"Can't start, result file path is invalid"_s;
    return QString();
}

QString GameLoader::gameUrl(const QString &ids) const
{
    const Settings &settings = m_session.settings;
    return GameDocumentUrl(m_session.site, settings.genre, ids, settings.price);
}

bool GameLoader::needsDownload(const RunState &state, const QString &file) const
{
    const QFileInfo info(file);
    if (!info.exists() || info.size() == 0)
        return true;
    return state.settings.overxml && !IsCacheTimeFresh(info.lastModified(), state.settings);
}

void GameLoader::fetchBatch(RunState &state, int index)
{
    const Settings &settings = state.settings;
    // This game and the next ones of the list that need a download too.
    QStringList ids;
    QSet<qint64> wanted;
    for (int j = index; j < state.count && wanted.size() < kGamesPerRequest; ++j) {
        const qint64 id = state.plannedIds.at(j);
        if (id == 0 || skipped(state, id) || wanted.contains(id) ||
            state.askedInBatch.contains(id) || state.fetchedThisRun.contains(id))
            continue;
        if (j != index &&
            !needsDownload(state, XmlCacheFileNameIn(state.gameCacheFolder, settings.genre, id)))
            continue;
        wanted.insert(id);
        ids.append(QString::number(id));
    }
    state.askedInBatch.unite(wanted);
    // One game alone is asked for as it always is.
    if (wanted.size() < 2)
        return;
    const QString aside = AsideFileName(BatchCacheFileName(state.xmlFolder, settings.genre, 0));
    bool got = false;
    try {
        got = m_downloader.GetInetFile(gameUrl(ids.join(u',')), aside, true, false);
    } catch (const DocumentUnavailable &) {
        // The answer failed as a whole: each game is asked for alone.
        QFile::remove(aside);
        return;
    }
    QByteArray bytes;
    if (got) {
        QFile f(aside);
        if (f.open(QIODevice::ReadOnly))
            bytes = f.readAll();
    }
    QFile::remove(aside);
    const QList<SplitGame> games = SplitGameDocument(
        bytes, gameRootName(settings.genre), genreConstants(settings.genre).idAttribute, wanted);
    for (const SplitGame &game : games) {
        const QString file = XmlCacheFileNameIn(state.gameCacheFolder, settings.genre, game.id);
        QString error;
        if (!WriteFileAtomic(file, game.document, &error))
            throw DownloadError(u"Cannot write "_s + file + u": "_s + error);
        state.touchedFiles.insert(file);
        state.fetchedThisRun.insert(game.id);
    }
}

void GameLoader::planLines(RunState &state) const
{
    state.plannedLines.reserve(state.count);
    state.plannedIds.reserve(state.count);
    for (const QString &text : state.lines) {
        state.plannedLines.append(ParseIdListLine(text));
        state.plannedIds.append(gameIdOf(state.plannedLines.constLast().id()).value_or(0));
    }
}

bool GameLoader::skipped(const RunState &state, qint64 id) const
{
    return (state.settings.newgames && state.oldIds.contains(id)) || id == kNeverLoadedId;
}

void GameLoader::planReadAhead(RunState &state) const
{
    state.readAheadSettings = std::make_unique<const Settings>(state.settings);
    const Settings &settings = *state.readAheadSettings;
    QStringList files;
    files.reserve(state.count);
    for (const qint64 id : std::as_const(state.plannedIds)) {
        files.append(id == 0 || skipped(state, id)
                         ? QString()
                         : XmlCacheFileNameIn(state.gameCacheFolder, settings.genre, id));
    }
    const char *idAttribute = genreConstants(settings.genre).idAttribute;
    const bool skipOthers = settings.skip_others;
    // Runs on the reading threads: only the document, the line and the
    // slot's own extractor are touched.
    auto readGame = [&state, idAttribute, skipOthers](int index, const CachedDocument &document,
                                                      int slot) {
        char read = NotRead;
        if (document.parsed) {
            const qint64 id = state.plannedIds.at(index);
            const pugi::xml_node game =
                FindGameElement(document.doc.document_element(), id, idAttribute);
            if (isGameToRead(game, skipOthers)) {
                state.slotExtractors[size_t(slot)]->ReadGame(game, id, state.plannedLines.at(index),
                                                             state.personalData, index);
                read = GameRead;
            } else {
                read = game ? OtherKind : NoGame;
            }
        }
        state.slotRead[size_t(slot)] = read;
    };
    const int workers = DocumentReadAhead::WorkerThreadsFor(settings.load_threads);
    // The slots are known once the reader is made, and its threads start
    // at once: the extractors are made for the most slots it may have.
    const size_t slotCount = size_t(DocumentReadAhead::SlotsFor(workers));
    for (size_t i = 0; i < slotCount; ++i)
        state.slotExtractors.push_back(
            std::make_unique<GameExtractor>(settings, state.sanitise, state.tables, m_sideData));
    state.slotRead.assign(slotCount, 0);
    state.readAhead = std::make_unique<DocumentReadAhead>(
        std::move(files), gameRootName(settings.genre), workers, readGame);
}

void GameLoader::loadGame(RunState &state, int index)
{
    const IdListLine &line = state.plannedLines.at(index);
    const qint64 id = state.plannedIds.at(index);
    if (id == 0)
        return;
    m_run.setStatus(StatusField::Current, statusText(index, state.count, state.lastName, id));

    if (!skipped(state, id)) {
        try {
            fetchAndAdd(state, line, id, index);
        } catch (const DocumentUnavailable &e) {
            passOver(state, id, &e);
        }
    }
    m_run.setStatus(StatusField::Current, statusText(index, state.count, state.lastName, id));
}

void GameLoader::passOver(RunState &state, qint64 id, const DocumentUnavailable *reason) const
{
    if (!state.unavailable.contains(id))
        state.unavailable.append(id);
    if (!reason || !reason->transient()) {
        // The site answered: it is reachable.
        state.transientInRow = 0;
        return;
    }
    if (++state.transientInRow >= kMaxTransientFailuresInRow)
        throw DownloadError(u"%1 games in a row could not be downloaded (the last: %2). The run "
                            "ended and nothing was written."_s.arg(state.transientInRow)
                                .arg(reason->message()));
}

void GameLoader::fetchAndAdd(RunState &state, const IdListLine &line, qint64 id, int index)
{
    const Settings &settings = state.settings;
    const QString url = gameUrl(QString::number(id));
    const QString file = XmlCacheFileNameIn(state.gameCacheFolder, settings.genre, id);
    const char *idAttribute = genreConstants(settings.genre).idAttribute;
    // A document read ahead stands for the file when the file, as it was
    // read, would have been reused as it is: present, fresh, the asked
    // document and well-formed. Anything else takes the steps below, which
    // may download, ask or retry.
    const CachedDocument *ready = nullptr;
    if (state.readAhead && !state.touchedFiles.contains(file)) {
        ready = state.readAhead->take(index, [this] {
            m_run.processEvents();
            return m_run.inProgress();
        });
        if (!m_run.inProgress())
            return;
        // A cached document without the game (kept by an older version)
        // is no document of it: it takes the steps below, which replace it.
        if (ready && !(ready->file == file && ready->parsed &&
                       state.slotRead[size_t(state.readAhead->slotOf(index))] != NoGame &&
                       (!settings.overxml || IsCacheTimeFresh(ready->modified, settings))))
            ready = nullptr;
    }
    if (ready) {
        m_session.timeStart = QDateTime::currentDateTimeUtc();
        ++state.obtained;
        state.transientInRow = 0;
        const int slot = state.readAhead->slotOf(index);
        if (state.slotRead[size_t(slot)] == GameRead) {
            GameExtractor &extractor = *state.slotExtractors[size_t(slot)];
            extractor.RecordGame();
            addGame(state, extractor, line);
        }
        return;
    }
    state.touchedFiles.insert(file);
    // Only a whole game document that holds the game enters the cache: not
    // an error page, an HTML page sent as a success, the site's "try later"
    // or "not found" answer, an empty list or a cut-off answer.
    const char *root = gameRootName(settings.genre);
    // Games that need a download are asked for several at a time.
    if (state.batched && !settings.airplane_mode && !state.askedInBatch.contains(id) &&
        !state.fetchedThisRun.contains(id) && needsDownload(state, file))
        fetchBatch(state, index);
    FetchReport report;
    const bool available = state.fetchedThisRun.contains(id) ||
                           FetchCached(
                               m_downloader, url, file, settings,
                               [root, id, idAttribute](const QString &f) {
                                   return HoldsElementOf(f, root, id, idAttribute);
                               },
                               &report);
    // In UTC: the mark is only compared with file times, and the local time
    // would look up the time zone for every game.
    m_session.timeStart = QDateTime::currentDateTimeUtc();
    if (!available) {
        // A stopped download is no failure of the game; in airplane mode a
        // game missing from the cache was never asked for.
        if (m_run.inProgress() && !settings.airplane_mode)
            passOver(state, id, nullptr);
        return;
    }
    if (report.stale && !state.notRenewed.contains(id))
        state.notRenewed.append(id);
    if (settings.only_files) {
        ++state.obtained;
        state.transientInRow = 0;
        return;
    }
    const pugi::xml_node game =
        state.xml.GetBaseNode(file, url, id, settings.always_retry, settings.valid_xml,
                              settings.save_unicode, idAttribute);
    if (!game) {
        // Not read after all (damaged beyond the retries): the game was not
        // had, and what the retries left in the cache is no document of it.
        if (settings.valid_xml)
            QFile::remove(file);
        if (m_run.inProgress() && !settings.airplane_mode)
            passOver(state, id, nullptr);
        return;
    }
    ++state.obtained;
    state.transientInRow = 0;
    if (!isGameToRead(game, settings.skip_others))
        return;
    state.extractor.ExtractGame(game, id, line, state.personalData, index);
    addGame(state, state.extractor, line);
}

void GameLoader::addGame(RunState &state, GameExtractor &extractor, const IdListLine &line)
{
    const QString result = extractor.AssembleLine();
    state.lastName = extractor.name();
    if (keep(state, extractor, result, line)) {
        m_session.slResult.append(result);
        ++state.added;
        if (extractor.price() != 0) {
            state.outcome.priceTotal += extractor.price();
            ++state.outcome.pricedGames;
        }
    }
}

bool GameLoader::keep(const RunState &state, const GameExtractor &extractor, const QString &result,
                      const IdListLine &line) const
{
    const Settings &settings = state.settings;
    if (state.filtering && !m_filter(result, state.fieldNames))
        return false;
    if (settings.exp_status && line.date != NoModificationDate() && settings.from_date > line.date)
        return false;
    if (settings.games == GamesChoice::OnlyGames)
        return !extractor.isExpansion();
    if (settings.games == GamesChoice::OnlyExpansions)
        return extractor.isExpansion();
    return true;
}

void GameLoader::showPrice(RunState &state) const
{
    const Settings &settings = state.settings;
    LoadOutcome &outcome = state.outcome;
    if (settings.price && state.added > 0) {
        outcome.priceLabel =
            PriceLabelText(settings.curr[0], outcome.priceTotal, outcome.pricedGames, state.added);
        m_run.setStatus(StatusField::Price, outcome.priceLabel);
    }
}

LoadOutcome GameLoader::stopped(RunState &state, int linesRead) const
{
    state.outcome.status = LoadOutcome::Status::Stopped;
    state.outcome.linesRead = linesRead;
    state.outcome.gamesWritten = state.added;
    m_sideData.abandonRun();
    showPrice(state);
    endRunState(m_run);
    return state.outcome;
}

LoadOutcome GameLoader::finish(RunState &state)
{
    const Settings &settings = state.settings;
    if (settings.countdup)
        CountDuplicates(m_session.slResult, settings.countduprem);

    const bool unicode = settings.save_unicode;
    const QString resultFile = settings.dataPath(settings.result);
    QStringList failures;
    // The modify rules change the lines before anything is written, so no
    // file ever shows the result without them.
    m_session.modifyRules = LoadModifyRules(settings.dataPath(settings.modify));
    ApplyModifyRules(m_session.slResult, m_session.modifyRules);
    // The writing is past Stop (the run is complete once it begins). The big
    // files are written at once on threads of their own while the window
    // goes on answering: they only read the finished lines and tables, which
    // nothing changes meanwhile (the window is busy).
    m_run.setStatus(StatusField::Current, u"Writing the result files"_s);
    m_run.processEvents();
    // The side files first and the result last: a result file of this run
    // means its tables and side files are there too. So the result's bytes
    // are written beside the old file with the others, and put in its place
    // once they are all there.
    QString tablesError;
    QString altError;
    const bool altWanted = settings.save_alt_result;
    bool tablesSaved = true;
    bool altSaved = true;
    bool resultSaved = true;
    std::optional<PendingTextFile> result;
    if (!resultFile.isEmpty())
        result.emplace(resultFile);
    RunAside(m_run,
             {
                 [&] {
                     tablesSaved =
                         state.tables.WriteTables(m_session.programFolder, unicode, &tablesError);
                 },
                 [&] {
                     altSaved = !altWanted || WriteAltResult(m_session.slResult, resultFile,
                                                             state.tables, settings, &altError);
                 },
                 [&] { resultSaved = !result || result->write(m_session.slResult, unicode); },
             });
    if (!tablesSaved)
        failures.append(tablesError);
    if (!altSaved)
        failures.append(altError);
    m_sideData.finishRun(&failures);
    if (!m_session.slPlayStats.isEmpty())
        WritePlayRecordFiles(m_session.slPlayStats, CsvFolder(settings), &failures);
    m_run.processEvents();
    if (result && resultSaved)
        RunAside(m_run, {[&] { resultSaved = result->commit(); }});
    // The result is what the run is for: its failure is named first.
    if (!resultSaved)
        failures.prepend(u"Cannot write "_s + resultFile + u": "_s + result->errorString());

    LoadOutcome &outcome = state.outcome;
    outcome.status = LoadOutcome::Status::Completed;
    outcome.linesRead = state.count;
    outcome.gamesWritten = int(m_session.slResult.size()) - 1;
    showPrice(state);
    endRunState(m_run);
    outcome.unavailable = state.unavailable;
    outcome.unavailableMessage = UnavailableGamesText(state.unavailable);
    if (!state.notRenewed.isEmpty())
        outcome.incomplete.append(NotRenewedGamesText(state.notRenewed));
    outcome.incomplete += m_sideData.incomplete();
    QStringList told;
    if (!outcome.unavailableMessage.isEmpty())
        told.append(outcome.unavailableMessage);
    told += outcome.incomplete;
    if (!told.isEmpty())
        m_run.message(told.join(u'\n'), MessageKind::Warning);
    if (!failures.isEmpty()) {
        // The run itself completed; say plainly which files could not be saved.
        outcome.message = u"Some files could not be saved:\n"_s + failures.join(u'\n');
        m_run.message(outcome.message, MessageKind::Error);
    }
    return outcome;
}

QString UnavailableGamesText(const QList<qint64> &ids)
{
    if (ids.isEmpty())
        return QString();
    // A run of thousands of games may lose hundreds when the site falters;
    // the first ones and the count say enough.
    constexpr int kNamed = 50;
    QStringList named;
    for (qsizetype i = 0; i < qMin<qsizetype>(ids.size(), kNamed); ++i)
        named.append(QString::number(ids[i]));
    QString text = (ids.size() == 1 ? u"1 game could not be downloaded: "_s
                                    : u"%1 games could not be downloaded: "_s.arg(ids.size())) +
                   named.join(u", "_s);
    if (ids.size() > kNamed)
        text += u" and %1 more"_s.arg(ids.size() - kNamed);
    return text;
}

QString NotRenewedGamesText(const QList<qint64> &ids)
{
    if (ids.isEmpty())
        return QString();
    constexpr int kNamed = 50;
    QStringList named;
    for (qsizetype i = 0; i < qMin<qsizetype>(ids.size(), kNamed); ++i)
        named.append(QString::number(ids[i]));
    QString text =
        (ids.size() == 1
             ? u"1 game's cached document could not be renewed and was used as it was: "_s
             : u"%1 games' cached documents could not be renewed and were used as they "
               "were: "_s.arg(ids.size())) +
        named.join(u", "_s);
    if (ids.size() > kNamed)
        text += u" and %1 more"_s.arg(ids.size() - kNamed);
    return text;
}

void CountDuplicates(QStringList &slResult, bool remove)
{
    if (slResult.isEmpty())
        return;
    auto keyOf = [](const QString &line) {
        const qsizetype comma = line.indexOf(u',');
        return comma < 0 ? line : line.left(comma);
    };
    QHash<QString, int> counts;
    for (qsizetype i = 1; i < slResult.size(); ++i)
        ++counts[keyOf(slResult[i])];
    slResult[0] += u",count"_s;
    QSet<QString> seen;
    QList<qsizetype> later;
    for (qsizetype i = 1; i < slResult.size(); ++i) {
        const QString key = keyOf(slResult[i]);
        slResult[i] += u',' + QString::number(counts.value(key));
        if (seen.contains(key))
            later.append(i);
        else
            seen.insert(key);
    }
    if (remove) {
        for (auto it = later.crbegin(); it != later.crend(); ++it)
            slResult.removeAt(*it);
    }
}

QString PriceLabelText(const QString &currency, double total, int pricedGames, int addedGames)
{
    const int percent = addedGames > 0 ? qRound(pricedGames * 100.0 / addedGames) : 0;
    return currency + u' ' + QLocale().toString(total, 'f', 2) + u" ("_s +
           QString::number(percent) + u"%)"_s;
}

} // namespace tabulon
