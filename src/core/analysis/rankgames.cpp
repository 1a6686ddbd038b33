/*
 * Turns result lines into the base games a pairwise ranking starts from and adds them to a
 * TRankList without repeating an ID. It also names the rank files that hold that ranking, moves an
 * unreadable one aside, and turns the sorted list into the lines shown, best game first.
 * BaseGamesOfResultFile feeds BaseGamesOfResult, whose games go to AddRankGames.
 */
#include "analysis/rankgames.h"

#include "analysis/ranks.h"
#include "common/commatext.h"
#include "common/paths.h"
#include "common/textfile.h"
#include "common/textutil.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

using namespace Qt::StringLiterals;

namespace tabulon {

QList<RankGame> BaseGamesOfResult(const QStringList &resultLines)
{
    QList<RankGame> games;
    // A header alone, or no lines at all, gives no games.
    if (resultLines.size() < 2)
        return games;
    const QStringList header = SplitCommaText(resultLines.first());
    qsizetype id = -1, name = -1, image = -1, exp = -1;
    for (qsizetype i = 0; i < header.size(); ++i) {
        const QString &column = header.at(i);
        if (column == u"id")
            id = i;
        else if (column == u"name")
            name = i;
        else if (column == u"image")
            image = i;
        else if (column == u"exp")
            exp = i;
    }
    if (id < 0 || name < 0 || image < 0 || exp < 0)
        return games;
    for (qsizetype l = 1; l < resultLines.size(); ++l) {
        const QStringList fields = SplitCommaText(resultLines.at(l));
        // A line too short to reach the exp column reads an empty value here and is skipped, as is
        // any value other than exactly N.
        if (fields.value(exp) != u"N")
            continue;
        // Game IDs are positive; a rank file keeps no game under 0 or below.
        const std::optional<int> gameId = ParseInteger(fields.value(id));
        if (!gameId || *gameId <= 0)
            continue;
        games.append(RankGame{*gameId, fields.value(name), fields.value(image)});
    }
    return games;
}

QList<RankGame> BaseGamesOfResultFile(const QString &fileName)
{
    if (!QFileInfo::exists(fileName))
        return {};
    return BaseGamesOfResult(LoadTextFile(fileName));
}

int AddRankGames(TRankList &list, const QList<RankGame> &games)
{
    // The set also takes the IDs added during this call, so a game listed twice in the games is
    // added only once.
    QSet<int> known;
    known.reserve(list.GetNum() + games.size());
    for (int i = 0; i < list.GetNum(); ++i)
        known.insert(list.GetID(i));
    int added = 0;
    for (const RankGame &game : games) {
        if (known.contains(game.id))
            continue;
        known.insert(game.id);
        list.Add(game.id, game.name, game.image);
        ++added;
    }
    return added;
}

std::optional<QString> GeeklistIdOfSelector(const QString &text)
{
    const qsizetype open = text.indexOf(u'[');
    const qsizetype close = text.indexOf(u']');
    if (open < 0 || close < 0)
        return std::nullopt;
    // A "]" standing before the first "[" still counts as both being there and gives an empty ID,
    // not none.
    return close > open ? text.mid(open + 1, close - open - 1) : QString();
}

QString RankFileName(const QString &userFolder, const std::optional<QString> &geeklistId,
                     const QString &user)
{
    QString name;
    if (geeklistId)
        name = u"GL_"_s + FileSafeName(*geeklistId);
    // No separator stands between the geeklist part and the user: an ID 42 and user Ann that are
    // file-safe already give "GL_42Ann.ini".
    return userFolder + name + FileSafeName(user) + u".ini"_s;
}

QString KeepRankFileAside(const QString &fileName)
{
    // The first free name wins: with name.bad and name.bad2 taken, the file goes to name.bad3.
    // When all hundred names are taken, or the rename fails, the result is empty.
    for (int n = 1; n <= 100; ++n) {
        const QString aside = fileName + u".bad"_s + (n > 1 ? QString::number(n) : QString());
        if (QFileInfo::exists(aside))
            continue;
        return QFile::rename(fileName, aside) ? aside : QString();
    }
    return {};
}

QList<int> RankingPositions(const TRankList &list)
{
    QList<int> positions;
    // The list is in ascending key order, so walking from the end puts the highest share first;
    // games that never fought are left out.
    for (int i = list.GetNum() - 1; i >= 0; --i)
        if (list.GetFight(i) != 0)
            positions.append(i);
    return positions;
}

QString RankingLine(int number, const QString &name, int id)
{
    return QString::number(number) + u") "_s + name + u" ["_s + QString::number(id) + u']';
}

} // namespace tabulon
