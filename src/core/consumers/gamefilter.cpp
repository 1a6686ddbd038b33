/*
 * Connects the filter expressions to the filter file and to the commands that filter the game
 * list. LoadGameFilter and SaveGameFilter move the condition lines between filter.txt and memory.
 * GameFilterRefusal checks those lines with CheckGameFilter and turns the first unreadable one
 * into a message; FilteredLoadRefusal and ApplyGameFilter ask for it before any filtering.
 * Matching goes through a GameFilterMatcher built once per header: in GameFilterHook for the
 * loader, and in RemoveFilteredGames and CountPassingGames for a list already in memory.
 * ApplyGameFilter filters a copy of the session's list and takes it into the session only after
 * the result file is saved.
 */
#include "consumers/gamefilter.h"

#include "common/commatext.h"
#include "common/paths.h"
#include "common/textfile.h"
#include "consumers/filterexpr.h"
#include "loader/resultfile.h"
#include "state/session.h"

#include <QFileInfo>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace tabulon {

bool LoadGameFilter(const QString &programFolder, QStringList &conditions, QString *message)
{
    const QString file = GameFilter_Name(programFolder);
    bool ok = false;
    QStringList lines = LoadTextFile(file, &ok);
    // On failure conditions are not touched, so the caller's filter stays as it was; the message
    // only tells a missing file from an unreadable one.
    if (!ok) {
        if (message)
            *message =
                QFileInfo::exists(file)
                    ? u"Can't read the filter file "_s + file + u"; the filter is unchanged"_s
                    : u"There is no filter file "_s + file + u" yet; the filter is unchanged"_s;
        return false;
    }
    // Replaces every previous condition, also when the file read has no lines.
    conditions = std::move(lines);
    return true;
}

bool SaveGameFilter(const QString &programFolder, const QStringList &lines, bool unicode,
                    QString *error)
{
    return SaveTextFile(lines, GameFilter_Name(programFolder), unicode, error);
}

QString GameFilterRefusal(const QString &programFolder, const QStringList &conditions)
{
    const std::optional<GameFilterProblem> problem = CheckGameFilter(conditions);
    if (!problem)
        return QString();
    // The line is shown cut to 80 characters, so a 100-character line shows its first 80 and an
    // ellipsis. Characters below 32 and from 0x7F to 0x9F become '?', so a tab or control
    // character cannot break the message's layout.
    QString shown = problem->text.left(80);
    for (QChar &c : shown) {
        if (c.unicode() < 32 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F))
            c = u'?';
    }
    if (problem->text.size() > 80)
        shown += u"…"_s;
    return u"Line "_s + QString::number(problem->line) + u" of the filter "_s +
           GameFilter_Name(programFolder) + u" does not read as a condition: "_s + problem->reason +
           u"\n  "_s + shown + u"\nThe filter was not used and nothing was changed."_s;
}

QString FilteredLoadRefusal(const Session &session)
{
    // A load that does not filter, or has no conditions, never checks the filter.
    if (!session.settings.filtered || session.gameFilter.isEmpty())
        return QString();
    return GameFilterRefusal(session.programFolder, session.gameFilter);
}

std::function<bool(const QString &, const QStringList &)>
GameFilterHook(const QStringList &conditions)
{
    // The loader passes the same header with every line: the lookup is
    // prepared once and made again only if the names change.
    struct Prepared
    {
        QStringList names;
        std::optional<GameFilterMatcher> matcher;
    };
    // Shared so that every copy of the returned function uses one cache; the lambda is not
    // mutable, so the cache is changed through the pointer.
    auto prepared = std::make_shared<Prepared>();
    return [conditions, prepared](const QString &line, const QStringList &fieldNames) {
        // Rebuilt on the first line and whenever the header differs from the last one seen; each
        // call still compares the two name lists.
        if (!prepared->matcher || prepared->names != fieldNames) {
            prepared->names = fieldNames;
            prepared->matcher.emplace(conditions, fieldNames);
        }
        return prepared->matcher->matches(line);
    };
}

QStringList GameListFieldNames(const QStringList &slResult)
{
    return slResult.isEmpty() ? QStringList() : SplitCommaText(slResult.first());
}

int RemoveFilteredGames(QStringList &slResult, const QStringList &conditions)
{
    if (conditions.isEmpty())
        return 0;
    const GameFilterMatcher matcher(conditions, GameListFieldNames(slResult));
    // One pass keeping the lines that pass: deleting them one at a time
    // would move the rest of a long list each time.
    QStringList kept;
    kept.reserve(slResult.size());
    int removed = 0;
    for (qsizetype i = 0; i < slResult.size(); ++i) {
        // Index 0 is the header, kept without matching, so even a list of only a header keeps it.
        if (i == 0 || matcher.matches(slResult.at(i)))
            kept.append(slResult.at(i));
        else
            ++removed;
    }
    // With nothing removed the list is left as it was rather than replaced by an equal copy.
    if (removed > 0)
        slResult = std::move(kept);
    return removed;
}

int CountPassingGames(const QStringList &slResult, const QStringList &conditions)
{
    const GameFilterMatcher matcher(conditions, GameListFieldNames(slResult));
    int passing = 0;
    // Starts at 1 so the header is never counted; an empty or header-only list gives 0.
    for (qsizetype i = 1; i < slResult.size(); ++i) {
        if (matcher.matches(slResult.at(i)))
            ++passing;
    }
    return passing;
}

QString ApplyFilterOutcome::message() const
{
    // The refusal is checked first because a refused filter also has saved false.
    if (!refusal.isEmpty())
        return refusal;
    if (!saved)
        return u"The result file could not be saved, so no game was removed: "_s + error;
    return u"Games removed: "_s + QString::number(removed);
}

ApplyFilterOutcome ApplyGameFilter(Session &session)
{
    ApplyFilterOutcome outcome;
    outcome.refusal = GameFilterRefusal(session.programFolder, session.gameFilter);
    if (!outcome.refusal.isEmpty()) {
        outcome.saved = false;
        return outcome;
    }
    // Filtering works on a copy so that a failed save leaves session.slResult unchanged.
    QStringList filtered = session.slResult;
    outcome.removed = RemoveFilteredGames(filtered, session.gameFilter);
    const Settings &settings = session.settings;
    if (!SaveResultFile(filtered, settings.dataPath(settings.result), settings.save_unicode,
                        &outcome.error)) {
        outcome.saved = false;
        // Nothing left the file, so the outcome reports no removal.
        outcome.removed = 0;
        return outcome;
    }
    session.slResult = std::move(filtered);
    return outcome;
}

} // namespace tabulon
