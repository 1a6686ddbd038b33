/*
 * Carries out the ID list commands that touch only the session's lines and files: sorting, filling
 * a range, dropping cached lines, loading and saving list files, copying the game list in, and the
 * view and count texts. Sorting builds one ten-character key per line and compares keys as text,
 * so zero-padding lets text order follow numeric order for non-negative values. Plain-text loads
 * and "as" set session.pathGList, which "Save" then writes to. The copy feeds PerItemCombine with
 * field matching and calls finish only after every game has been added.
 */
#include "lists/idlistcommands.h"

#include "common/commatext.h"
#include "common/paths.h"
#include "common/runcontrol.h"
#include "common/textfile.h"
#include "common/textutil.h"
#include "lists/listaction.h"
#include "lists/listcombine.h"
#include "loader/idlistline.h"
#include "site/cachenames.h"
#include "state/session.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tabulon {

namespace {

// The key given to a missing or non-numeric item, so such lines sort as if their value were zero.
const QString kZeroKey = u"0000000000"_s;

QString integerKey(const QString &item)
{
    const std::optional<int> value = ParseInteger(item);
    // Ten digits hold any non-negative int, so padding keeps text order numeric: "42" gives
    // "0000000042".
    return value ? PadLeft(QString::number(*value), 10, u"0"_s) : kZeroKey;
}

QString voteKey(const QStringList &items)
{
    // A line too short to have a rating item gets the zero key.
    if (items.size() <= IndexOf(IdListItem::Rating))
        return kZeroKey;
    // The vote is written with "." whatever the locale; the key is read as
    // the user's locale reads numbers.
    const QLocale locale;
    QString text = items.at(IndexOf(IdListItem::Rating));
    // For example, "7.5" becomes "7,5" in a locale whose decimal point is a comma, and is then
    // read as 7.5.
    text.replace(u'.', locale.decimalPoint());
    bool ok = false;
    const double value = locale.toDouble(text, &ok);
    // Text that does not parse, infinity and NaN all give the zero key rather than a key that
    // would sort unpredictably.
    if (!ok || !qIsFinite(value))
        return kZeroKey;
    // 7.5 gives 750, padded to "0000000750".
    return PadLeft(ShortestDecimal(value * 100), 10, u"0"_s);
}

bool saveList(const Session &session, const QString &fileName, QString *error)
{
    return SaveTextFile(session.idList, fileName, session.settings.save_unicode, error);
}

void setError(QString *error, const QString &text)
{
    // A null pointer means the caller does not want the message.
    if (error)
        *error = text;
}

} // namespace

QString IdListSortKeyText(const QString &line, IdListSortKey key)
{
    // QStringList::value returns an empty string for a missing index, which integerKey turns into
    // the zero key.
    const QStringList items = SplitCommaText(line);
    switch (key) {
    case IdListSortKey::ById:
        return integerKey(items.value(IndexOf(IdListItem::Id)));
    case IdListSortKey::ByVote:
        return voteKey(items);
    case IdListSortKey::ByThumbs:
        return integerKey(items.value(IndexOf(IdListItem::Thumbs)));
    }
    // Reached only for a value outside the enum.
    return kZeroKey;
}

void SortIdList(QStringList &lines, IdListSortKey key)
{
    // Every key first, then one sort.
    QList<QPair<QString, qsizetype>> keyed;
    keyed.reserve(lines.size());
    // Each key is built once, keeping the line's original index beside it.
    for (qsizetype i = 0; i < lines.size(); ++i)
        keyed.append({IdListSortKeyText(lines.at(i), key), i});
    // A stable sort keeps lines with equal keys in their old order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) {
        return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
    });
    QStringList sorted;
    sorted.reserve(lines.size());
    // The new list is rebuilt from the original indices in key order.
    for (const auto &entry : std::as_const(keyed))
        sorted.append(lines.at(entry.second));
    lines = sorted;
}

FillResult FillIdList(Session &session)
{
    const std::optional<int> start = ParseInteger(session.settings.start);
    const std::optional<int> end = ParseInteger(session.settings.end);
    if (!start || !end)
        return FillResult::NotIntegers;
    // The count is taken in 64 bits so that end minus start cannot overflow; when end is below
    // start the count is zero or less, the check passes, and the list becomes empty.
    if (qint64(*end) - qint64(*start) + 1 > kMaxFillLines)
        return FillResult::TooLarge;
    QStringList lines;
    if (*end >= *start)
        lines.reserve(qsizetype(qint64(*end) - qint64(*start) + 1));
    // 64-bit counter: an end bound at the top of the integer range must
    // still end the loop.
    for (qint64 id = *start; id <= *end; ++id)
        lines.append(PaddedId(id));
    // The list is replaced outright, and the three histories are emptied with it.
    session.idList = lines;
    session.historyUsers.clear();
    session.historyGeeklists.clear();
    session.historyFamilies.clear();
    return FillResult::Filled;
}

int RemoveCachedLines(Session &session)
{
    // Cached game files are named folder plus genre prefix plus padded ID plus ".xml".
    const QString folder =
        session.settings.dataFolder(session.settings.xmlpath) + GenrePrefix(session.settings.genre);
    QStringList kept;
    int removed = 0;
    for (const QString &line : std::as_const(session.idList)) {
        // A line naming another folder is no cached game of this one.
        const bool cached = !line.contains(u'/') && !line.contains(u'\\') &&
                            QFileInfo::exists(folder + PaddedId(line) + u".xml"_s);
        if (cached)
            ++removed;
        else
            kept.append(line);
    }
    session.idList = kept;
    return removed;
}

bool IsCsvListFile(const QString &fileName)
{
    // Only the file name is examined, so a dot in a folder name does not count; "a.csv.bak" gives
    // ".bak", and ".CSV" does not match.
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot >= 0 && name.mid(dot) == u".csv"_s;
}

bool LoadIdListFile(Session &session, const QString &fileName, QString *error)
{
    if (!IsCsvListFile(fileName)) {
        bool ok = false;
        // On a failed read the list and the list file name stay unchanged.
        const QStringList lines = LoadTextFile(fileName, &ok);
        if (!ok) {
            setError(error, u"Can't read "_s + fileName);
            return false;
        }
        session.idList = lines;
        session.pathGList = fileName;
        return true;
    }

    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, u"Can't read "_s + fileName);
        return false;
    }
    QByteArray bytes = file.readAll();
    // A leading UTF-8 byte order mark is dropped before decoding.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    // A single invalid sequence rejects the whole file, leaving the list unchanged.
    if (utf8.hasError()) {
        setError(error, fileName + u" is not a UTF-8 text"_s);
        return false;
    }
    const QStringList lines = SplitLines(text);
    QStringList ids;
    // Starts at 1 so the header row is skipped; "12345,Name" keeps "12345", while a line with no
    // comma is kept whole, and quotes are not considered.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        const qsizetype comma = line.indexOf(u',');
        ids.append(comma < 0 ? line : line.left(comma));
    }
    // The list file name is left as it was after a CSV load.
    session.idList = ids;
    return true;
}

bool SaveIdList(Session &session, QString *error)
{
    // Without a list file name nothing is written.
    if (session.pathGList.isEmpty()) {
        setError(error, u"No list file name"_s);
        return false;
    }
    return saveList(session, session.pathGList, error);
}

bool SaveIdListAs(Session &session, const QString &fileName, QString *error)
{
    // The name is set before the write, so it remains even when the write fails.
    session.pathGList = fileName;
    return saveList(session, fileName, error);
}

void CopyGameListToIdList(Session &session, RunControl &run)
{
    if (session.slResult.isEmpty()) {
        run.message(u"The game list is empty"_s);
        return;
    }
    PerItemCombine combine(session.idList, KnownListAction(session.settings.action),
                           session.settings.removedup, PerItemCombine::Match::Field);
    // The first line of the game list is skipped; a list holding only that line adds nothing.
    for (qsizetype i = 1; i < session.slResult.size(); ++i) {
        const std::optional<int> id = ParseInteger(FirstCommaItem(session.slResult.at(i)));
        // Lines whose first item is not an integer are passed over.
        if (!id)
            continue;
        const QString padded = PaddedId(qint64(*id));
        SourceGame game;
        game.paddedId = padded;
        // The line added is the padded ID alone.
        game.line = padded;
        combine.add(game);
    }
    // Called once, after every add.
    combine.finish();
}

std::optional<QString> IdListViewText(const QStringList &lines, RunControl &run)
{
    if (lines.isEmpty()) {
        run.message(u"The collection list empty"_s);
        return std::nullopt;
    }
    return lines.join(u'\n');
}

QString IdListCountText(const QStringList &lines)
{
    // "0" rather than nothing: a blank label reads as not yet known.
    return QString::number(lines.size());
}

QString GameListFileName(const Session &session)
{
    // The program folder is joined with no separator added, so it is expected to end with one.
    return session.programFolder + u"gamelist.txt"_s;
}

QStringList LoadGameListFile(const Session &session)
{
    return LoadTextFile(GameListFileName(session));
}

bool SaveGameListFile(const Session &session, QString *error)
{
    return saveList(session, GameListFileName(session), error);
}

} // namespace tabulon
