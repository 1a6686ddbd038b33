#include "loader/gameloader.h"

#include "common/commatext.h"
#include "common/paths.h"
#include "common/runcontrol.h"
#include "common/textfile.h"
#include "common/textutil.h"
#include "loader/gameextractor.h"
#include "loader/idlistline.h"
#include "loader/personalcollection.h"
#include "loader/resultfile.h"
#include "loader/sanitise.h"
#include "loader/sidedata.h"
#include "loader/tables.h"
#include "site/cache.h"
#include "site/cachenames.h"
#include "site/downloader.h"
#include "site/endpoints.h"
#include "site/xmldocument.h"
#include "state/session.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QSet>

using namespace Qt::StringLiterals;

namespace tabulon {

namespace {

constexpr qint64 kNeverLoadedId = 90526;
constexpr int kBatchSize = 20;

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

GameLoader::GameLoader(Session &session, RunControl &run, Downloader &downloader,
                       GameSideData &sideData)
    : m_session(session), m_run(run), m_downloader(downloader), m_sideData(sideData)
{
}

LoadOutcome GameLoader::run(bool singleCall)
{
    Settings &settings = m_session.settings;
    LoadOutcome outcome;

    // Start checks: nothing has changed when one fails.
    const QString xmlFolder = ExpandFolder(settings.xmlpath);
    const QString imagesFolder = ExpandFolder(settings.imagespath);
    auto refuse = [&](const QString &text) {
        outcome.status = LoadOutcome::Status::Refused;
        outcome.message = text;
        m_run.message(text);
        return outcome;
    };
    if (!EnsureFolder(xmlFolder))
        return refuse(u"Can't start, XML cache path is invalid"_s);
    if (!EnsureFolder(imagesFolder))
        return refuse(u"Can't start, images path is invalid"_s);
    if (m_session.idList.isEmpty())
        return refuse(u"The game list is empty"_s);

    // Single-call batches carry no price history.
    const bool priceAtStart = settings.price;
    if (singleCall)
        settings.price = false;
    struct RestorePrice
    {
        Settings &s;
        bool value;
        ~RestorePrice() { s.price = value; }
    } restorePrice{settings, priceAtStart};

    m_run.setBusy(true);
    m_run.setStatus(StatusField::Current, QString());

    const QSet<qint64> oldIds = oldResultIds(ExpandPath(settings.result2));
    PersonalCollection personal;
    if (settings.recobest)
        personal = LoadPersonalCollection(settings);
    const PersonalCollection *personalData = settings.recobest ? &personal : nullptr;

    const QStringList lines = m_session.idList;
    const int count = int(lines.size());
    m_run.setProgress(0, count);

    const QStringList fieldNames = ResultFieldNames(settings);
    m_session.slResult.clear();
    m_session.slResult.append(fieldNames.join(u','));

    RunTables tables;
    m_run.setInProgress(true);
    m_session.slPlayStats.clear();

    auto gameUrl = [&](const QString &ids) {
        return GameDocumentUrl(m_session.site, settings.genre, ids, settings.price);
    };

    // Single-call mode: one request for every 20 lines.
    QStringList batchUrls;
    QStringList batchFiles;
    if (singleCall) {
        const int batches = (count + kBatchSize - 1) / kBatchSize;
        for (int b = 0; b < batches; ++b) {
            QStringList ids;
            for (int i = b * kBatchSize; i < qMin(count, (b + 1) * kBatchSize); ++i) {
                if (const auto id = ParseInteger(FirstCommaItem(lines[i])))
                    ids.append(QString::number(*id));
            }
            batchUrls.append(gameUrl(ids.join(u',')));
            const QString file = BatchCacheFileName(xmlFolder, settings.genre, b);
            QFile::remove(file);
            batchFiles.append(file);
        }
    }

    // The games' cache files all live in one folder: made sure of once here,
    // not again for every game.
    const QString gameCacheFolder = CacheFolder(xmlFolder);
    const SanitiseOptions sanitise = SanitiseOptions::from(settings, m_session.substitutions);
    GameExtractor extractor(settings, sanitise, tables, m_sideData);
    TDMXML xml(m_run, m_downloader);
    const bool filtering = settings.filtered && !m_session.gameFilter.isEmpty() && m_filter;
    QString lastName;
    int added = 0;

    try {
        for (int i = 0; i < count; ++i) {
            m_run.setProgress(i + 1, count);
            m_run.processEvents();
            if (!m_run.inProgress()) {
                outcome.status = LoadOutcome::Status::Stopped;
                outcome.linesRead = i;
                outcome.gamesWritten = added;
                if (settings.price && added > 0)
                    outcome.priceLabel = PriceLabelText(settings.curr[0], outcome.priceTotal,
                                                        outcome.pricedGames, added);
                if (!outcome.priceLabel.isEmpty())
                    m_run.setStatus(StatusField::Price, outcome.priceLabel);
                endRunState(m_run);
                return outcome;
            }

            const IdListLine line = ParseIdListLine(lines[i]);
            const auto parsedId = ParseInteger(line.id());
            if (!parsedId)
                continue;
            const qint64 id = *parsedId;
            m_run.setStatus(StatusField::Current, statusText(i, count, lastName, id));

            const bool skip = (settings.newgames && oldIds.contains(id)) || id == kNeverLoadedId;
            if (!skip) {
                QString url;
                QString file;
                if (settings.price) {
                    url = gameUrl(QString::number(id));
                    file = XmlCacheFileNameIn(gameCacheFolder, settings.genre, id);
                } else if (singleCall) {
                    url = batchUrls.value(i / kBatchSize);
                    file = batchFiles.value(i / kBatchSize);
                } else {
                    url = gameUrl(QString::number(id));
                    file = XmlCacheFileNameIn(gameCacheFolder, settings.genre, id);
                }
                const bool available = FetchCached(m_downloader, url, file, settings);
                // In UTC: the mark is only compared with file times, and the
                // local time would look up the time zone for every game.
                m_session.timeStart = QDateTime::currentDateTimeUtc();
                if (available && !settings.only_files) {
                    const pugi::xml_node game =
                        xml.GetBaseNode(file, url, id, settings.always_retry, settings.valid_xml,
                                        settings.save_unicode);
                    const bool otherType =
                        settings.skip_others &&
                        QString::fromUtf8(game.attribute("subtypemismatch").value()) == u"true"_s;
                    if (game && !otherType) {
                        extractor.ExtractGame(game, id, line, personalData, i);
                        const QString result = extractor.AssembleLine();
                        lastName = extractor.name();
                        bool keep = !filtering || m_filter(result, fieldNames);
                        if (keep && settings.exp_status && line.date != QDate(1990, 1, 1) &&
                            settings.from_date > line.date)
                            keep = false;
                        if (keep && settings.games == 1)
                            keep = !extractor.isExpansion();
                        else if (keep && settings.games == 2)
                            keep = extractor.isExpansion();
                        if (keep) {
                            m_session.slResult.append(result);
                            ++added;
                            if (extractor.price() != 0) {
                                outcome.priceTotal += extractor.price();
                                ++outcome.pricedGames;
                            }
                        }
                    }
                }
            }
            m_run.setStatus(StatusField::Current, statusText(i, count, lastName, id));
            m_run.processEvents();
        }
    } catch (const DownloadError &e) {
        outcome.status = LoadOutcome::Status::Failed;
        outcome.message = e.message();
        outcome.gamesWritten = added;
        endRunState(m_run);
        m_run.message(e.message());
        return outcome;
    }

    // End of a completed run.
    if (settings.countdup)
        CountDuplicates(m_session.slResult, settings.countduprem);

    const bool unicode = settings.save_unicode;
    const QString resultFile = ExpandPath(settings.result);
    QStringList failures;
    QString error;
    if (!tables.WriteTables(m_session.programFolder, unicode, &error))
        failures.append(error);
    if (!SaveResultFile(m_session.slResult, resultFile, unicode, &error))
        failures.append(error);
    if (settings.save_alt_result &&
        !WriteAltResult(m_session.slResult, resultFile, tables, settings, &error))
        failures.append(error);
    m_session.modifyRules = LoadModifyRules(ExpandPath(settings.modify));
    if (ApplyModifyRules(m_session.slResult, m_session.modifyRules) > 0 &&
        !SaveResultFile(m_session.slResult, resultFile, unicode, &error))
        failures.append(error);

    outcome.status = LoadOutcome::Status::Completed;
    outcome.linesRead = count;
    outcome.gamesWritten = int(m_session.slResult.size()) - 1;
    if (settings.price && added > 0) {
        outcome.priceLabel =
            PriceLabelText(settings.curr[0], outcome.priceTotal, outcome.pricedGames, added);
        m_run.setStatus(StatusField::Price, outcome.priceLabel);
    }
    endRunState(m_run);
    if (!failures.isEmpty()) {
        // The run itself completed; say plainly which files could not be saved.
        outcome.message = u"Some files could not be saved:\n"_s + failures.join(u'\n');
        m_run.message(outcome.message);
    }
    return outcome;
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
