/*
 * Works on the game list held as lines of comma text, header first: counting, sorting, removing
 * repeated ids, reading a click on a line, and copying the result file over the old one or back.
 * Sorting turns each game line into a text key once, padding numbers with zeros so that text order
 * follows number order, then sorts the lines stably behind the fixed header. Duplicate removal
 * keeps the first line of each id and rebuilds the list in one pass. The copy asks the person
 * through RunControl before writing and reports any failure through it.
 */
#include "consumers/gamelist.h"

#include "common/commatext.h"
#include "common/paths.h"
#include "common/runcontrol.h"
#include "common/textfile.h"
#include "common/textutil.h"
#include "settings/settings.h"

#include <QFile>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tabulon {

namespace {

constexpr int kKeyLength = 10;
// Key of a line lacking the field or with a year that is not an integer; as text it sorts before
// every padded key of digits above zero.
const QString kZeroKey = u"0000000000"_s;

// Field positions of the result header (from 0).
constexpr int kIdField = 0;
constexpr int kNameField = 1;
constexpr int kYearField = 5;
constexpr int kRankField = 15;

// Left-pads with zeros to ten characters: "42" becomes "0000000042", which sorts after
// "0000000007" as text, as 42 follows 7.
QString padded(const QString &text)
{
    return PadLeft(text, kKeyLength, u"0"_s);
}

} // namespace

int GameCount(const QStringList &slResult)
{
    return slResult.isEmpty() ? 0 : int(slResult.size()) - 1;
}

QString GameSortKey(const QString &line, GameListSort by)
{
    const QStringList fields = SplitCommaText(line);
    // Reports whether the line has that field, so a short line gets kZeroKey instead of reading
    // past the end.
    auto field = [&](int index, QString *out) {
        if (index >= fields.size())
            return false;
        *out = fields.at(index);
        return true;
    };
    QString value;
    switch (by) {
    case GameListSort::ById:
        return field(kIdField, &value) ? padded(value) : kZeroKey;
    case GameListSort::ByName:
        // Names are used as written, without padding.
        return field(kNameField, &value) ? value : kZeroKey;
    case GameListSort::ByYear: {
        if (!field(kYearField, &value))
            return kZeroKey;
        // Example: year -500 gives 9500, key "0000009500"; year 1990 gives 11990, key
        // "0000011990"; the earlier year sorts first.
        const auto year = ParseInteger(value);
        // The offset keeps years before the common era in order.
        return year ? padded(QString::number(qint64(*year) + 10000)) : kZeroKey;
    }
    case GameListSort::ByRank:
        return field(kRankField, &value) ? padded(value) : kZeroKey;
    }
    // Reached only for a value outside the four enumerators.
    return kZeroKey;
}

void SortGameList(QStringList &slResult, GameListSort by)
{
    // Fewer than three lines is at most one game, already in order.
    if (slResult.size() < 3)
        return;
    struct Keyed
    {
        QString key;
        QString line;
    };
    // Each key is computed once per line rather than at every comparison.
    QList<Keyed> games;
    games.reserve(slResult.size() - 1);
    for (qsizetype i = 1; i < slResult.size(); ++i)
        games.append({GameSortKey(slResult.at(i), by), slResult.at(i)});
    std::stable_sort(games.begin(), games.end(), [](const Keyed &a, const Keyed &b) {
        return QString::compare(a.key, b.key, Qt::CaseInsensitive) < 0;
    });
    // Writes the sorted lines back from index 1, leaving the header in place.
    for (qsizetype i = 0; i < games.size(); ++i)
        slResult[i + 1] = games.at(i).line;
}

int RemoveDuplicateGames(QStringList &slResult)
{
    if (slResult.size() < 3)
        return 0;
    // The header is kept without entering seen, so a game whose id equals the header's first field
    // is not dropped.
    QStringList kept{slResult.first()};
    kept.reserve(slResult.size());
    QSet<QString> seen;
    int removed = 0;
    for (qsizetype i = 1; i < slResult.size(); ++i) {
        const QString &line = slResult.at(i);
        // Example: with "7,Chess" before "7,Go" the second is dropped. A line without a comma
        // never enters seen and is always kept.
        const qsizetype comma = line.indexOf(u',');
        if (comma >= 0) {
            const QString id = line.left(comma);
            if (seen.contains(id)) {
                ++removed;
                continue;
            }
            seen.insert(id);
        }
        kept.append(line);
    }
    slResult = kept;
    return removed;
}

QString CopyButtonCaption(GameFileCopy direction)
{
    return direction == GameFileCopy::ResultToOld ? u"Copy \"result\"->\"old result\""_s
                                                  : u"Copy \"old result\"->\"result\""_s;
}

CopyOutcome CopyGameFile(const Settings &settings, GameFileCopy direction, RunControl &run)
{
    const QString result = settings.dataPath(settings.result);
    const QString old = settings.dataPath(settings.result2);
    // Checked before asking, so the person is never asked about a copy that cannot happen.
    if (result.isEmpty() || old.isEmpty()) {
        run.message(u"You must specify both \"Result file\" and \"Old result file\""_s);
        return CopyOutcome::MissingPath;
    }
    // Both references point at the two locals above, chosen by direction.
    const QString &source = direction == GameFileCopy::ResultToOld ? result : old;
    const QString &target = direction == GameFileCopy::ResultToOld ? old : result;
    if (!run.askYesNo(u"Do you want to copy \""_s + source + u"\" on \""_s + target + u"\"?"_s))
        return CopyOutcome::Declined;

    // Written whole or not at all, so a failed copy never leaves the target
    // half replaced; and a failure is said rather than passed over.
    QFile in(source);
    QString error;
    bool copied = false;
    // The whole source is read into memory and handed to WriteFileAtomic; when the source cannot
    // be opened, copied stays false and the open error is reported.
    if (!in.open(QIODevice::ReadOnly))
        error = in.errorString();
    else
        copied = WriteFileAtomic(target, in.readAll(), &error);
    if (!copied) {
        run.message(u"Unable to copy \""_s + source + u"\" on \""_s + target + u"\": "_s + error,
                    MessageKind::Error);
        return CopyOutcome::Failed;
    }
    return CopyOutcome::Copied;
}

QString GameListClick::message() const
{
    switch (kind) {
    case Kind::EmptyList:
        return u"The game list is empty"_s;
    case Kind::Insufficient:
        return u"Insufficient data"_s;
    case Kind::InvalidId:
        return u"Invalid game ID"_s;
    case Kind::Header:
    case Kind::Game:
        break;
    }
    return QString();
}

GameListClick GameListClickAt(const QStringList &slResult, int row)
{
    GameListClick click;
    // An empty list is reported before the row is looked at, so any row then gives EmptyList.
    if (slResult.isEmpty()) {
        click.kind = GameListClick::Kind::EmptyList;
        return click;
    }
    if (row == 0) {
        click.kind = GameListClick::Kind::Header;
        return click;
    }
    // value() gives an empty line for a row outside the list instead of failing.
    const QStringList fields = SplitCommaText(slResult.value(row));
    if (fields.size() < 2) {
        click.kind = GameListClick::Kind::Insufficient;
        return click;
    }
    // A first field that ParseInteger cannot read gives InvalidId; the name is the second field as
    // split.
    const auto id = ParseInteger(fields.at(0));
    if (!id) {
        click.kind = GameListClick::Kind::InvalidId;
        return click;
    }
    click.kind = GameListClick::Kind::Game;
    click.id = *id;
    click.name = fields.at(1);
    return click;
}

} // namespace tabulon
