/*
 * Writes and reads the CSV files of play records kept in the CSV folder. WritePlayRecordFiles
 * groups the run's records by key in one pass, then writes one playt file per key with the last
 * record filed first, and empties the list it was given on every return path. WriteUserPlayFile
 * writes a user's full records to the path UserPlayFileName builds. ReadPlayRecordFile parses a
 * playt file back into records under a given key. Both writers encode through EncodeLinesCodePage
 * and write through WriteFileAtomic.
 */
#include "loader/playfiles.h"

#include "common/commatext.h"
#include "common/paths.h"
#include "common/textfile.h"
#include "common/textutil.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace tabulon {

bool WritePlayRecordFiles(PlayStatList &slPlayStats, const QString &csvFolder,
                          QStringList *failures)
{
    // Grouped in one pass: a run over many played games holds many
    // thousands of records.
    QList<QString> keys;
    // byKey holds the indexes of each key's records in list order; keys keeps the order of first
    // occurrence, which QHash iteration would not give.
    QHash<QString, QList<qsizetype>> byKey;
    for (qsizetype i = 0; i < slPlayStats.size(); ++i) {
        auto it = byKey.find(slPlayStats[i].key);
        if (it == byKey.end()) {
            it = byKey.insert(slPlayStats[i].key, {});
            keys.append(slPlayStats[i].key);
        }
        it->append(i);
    }
    // The folder is only made when there is something to write; an empty list returns true without
    // touching the disk.
    if (!keys.isEmpty() && !EnsureFolder(csvFolder)) {
        // Told once, not for every game.
        if (failures)
            failures->append(u"Cannot write in "_s + csvFolder);
        // Cleared on this failure path too, so the caller's list ends empty whichever way the
        // function returns.
        slPlayStats.clear();
        return false;
    }
    bool ok = true;
    for (const QString &key : std::as_const(keys)) {
        const QList<qsizetype> &rows = byKey[key];
        QStringList lines;
        lines.reserve(rows.size() + 1);
        lines.append(TObjectPlayStat::LineHeader());
        // Walked backwards: indexes [2, 5, 9] under one key give, after the header, the lines of
        // records 9, 5 and 2.
        for (auto it = rows.crbegin(); it != rows.crend(); ++it)
            lines.append(slPlayStats[*it].stat.Line());
        // The key is a padded game ID; anything else must not leave the folder.
        const QString file = csvFolder + u"playt_"_s + FileSafeName(key) + u".csv"_s;
        QString error;
        // A failed file does not stop the remaining keys; ok only records that at least one
        // failed.
        if (!WriteFileAtomic(file, EncodeLinesCodePage(lines), &error)) {
            ok = false;
            if (failures)
                failures->append(u"Cannot write "_s + file + u": "_s + error);
        }
    }
    slPlayStats.clear();
    return ok;
}

QString UserPlayFileName(const QString &csvFolder, const QString &user)
{
    return csvFolder + u"playu_"_s + FileSafeName(user) + u".csv"_s;
}

bool WriteUserPlayFile(const PlayStatList &slPlayStatU, const QString &csvFolder,
                       const QString &user, QString *error)
{
    QStringList lines;
    lines.reserve(slPlayStatU.size() + 1);
    lines.append(TObjectPlayStat::LineFullHeader());
    for (const PlayStatEntry &entry : slPlayStatU)
        lines.append(entry.stat.LineFull());
    return WriteFileAtomic(UserPlayFileName(csvFolder, user), EncodeLinesCodePage(lines), error);
}

void ReadPlayRecordFile(const QString &file, const QString &key, PlayStatList &list)
{
    const QStringList lines = LoadTextFile(file);
    // Starts at 1 so the header line is never read as a record.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList items = SplitDelimitedText(lines[i], u';');
        // Items 0 to 9 are read below, so a line needs at least 10 items.
        if (items.size() <= 9)
            continue;
        const auto win = ParseInteger(items[4]);
        const auto isNew = ParseInteger(items[5]);
        const auto score = ParseInteger(items[6]);
        const auto players = ParseInteger(items[8]);
        // A line with any of the four integers unparsable is dropped whole rather than filed with
        // made-up zeros.
        if (!win || !isNew || !score || !players)
            continue;
        PlayStatEntry entry{key, {}};
        TObjectPlayStat &r = entry.stat;
        r.PlayID = items[0];
        r.UserID = items[1];
        r.Username = items[2];
        r.Name = items[3];
        r.Win = *win;
        r.New = *isNew;
        r.Score = *score;
        r.Color = items[7];
        r.Players = *players;
        r.Date = items[9];
        list.append(std::move(entry));
    }
}

} // namespace tabulon
