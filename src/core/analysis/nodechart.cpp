/*
 * Lays out the node chart for one kind of object. LayoutNodeChart reads the kind's object table,
 * placing one box per row with NodePlacer in row-by-row order. It then reads the link table,
 * grouping object IDs by game, and joins every pair of objects that one game links with a
 * connector captioned with the game's name. ConnectorSides picks the box sides each connector
 * uses, and NodeKinds names the table files per kind.
 */
#include "analysis/nodechart.h"

#include "common/commatext.h"
#include "common/textfile.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace tabulon {

const QList<NodeKind> &NodeKinds()
{
    static const QList<NodeKind> kinds = {
        {u"Artist"_s, u"tbArtist.txt"_s, u"tbGameArti.txt"_s},
        {u"Category"_s, u"tbCategory.txt"_s, u"tbGameCate.txt"_s},
        {u"Designer"_s, u"tbDesigner.txt"_s, u"tbGameDesi.txt"_s},
        {u"Domain"_s, u"tbDomain.txt"_s, u"tbGameDoma.txt"_s},
        {u"Family"_s, u"tbFamily.txt"_s, u"tbGameFami.txt"_s},
        {u"Mechanic"_s, u"tbMechanic.txt"_s, u"tbGameMech.txt"_s},
        {u"Publisher"_s, u"tbPublisher.txt"_s, u"tbGamePubl.txt"_s},
    };
    return kinds;
}

std::pair<NodeSide, NodeSide> ConnectorSides(const QRect &a, const QRect &b)
{
    const int dx = b.left() - a.left();
    const int dy = b.top() - a.top();
    // A tie goes horizontal, so boxes at the same place give Right to Left.
    if (std::abs(dx) < std::abs(dy))
        return dy < 0 ? std::pair{NodeSide::Top, NodeSide::Bottom}
                      : std::pair{NodeSide::Bottom, NodeSide::Top};
    return dx < 0 ? std::pair{NodeSide::Left, NodeSide::Right}
                  : std::pair{NodeSide::Right, NodeSide::Left};
}

QRect NodePlacer::next()
{
    // With width 350 the boxes land at x 10, 110 and 210. After the third, previous is 200, and
    // 350 < 400 sends the point to the next row, 100 pixels lower.
    const QRect box(pCurr.x() + 10, pCurr.y() + 10, 80, 80);
    const int previous = pCurr.x();
    pCurr.rx() += 100;
    if (m_width < previous + 200)
        pCurr = QPoint(0, pCurr.y() + 100);
    return box;
}

NodeGameMap NodeGames(const QStringList &gameList)
{
    NodeGameMap games;
    for (qsizetype i = 1; i < gameList.size(); ++i) {
        const QStringList fields = SplitCommaText(gameList.at(i));
        // A line with fewer than two fields is skipped; a game ID seen again (case ignored) keeps
        // its first name.
        if (fields.size() >= 2)
            games.try_emplace(fields.at(0), fields.at(1));
    }
    return games;
}

NodeLayout LayoutNodeChart(const QString &programFolder, const NodeKind &kind,
                           const NodeGameMap &games, int areaWidth)
{
    NodeLayout layout;
    const QString objectFile = programFolder + kind.objectTable;
    const QString linkFile = programFolder + kind.linkTable;
    if (!QFileInfo(objectFile).isFile() || !QFileInfo(linkFile).isFile())
        return layout;

    NodePlacer placer(areaWidth);
    // slObjects: object ID text to its box, in ID order (case ignored).
    std::map<QString, qsizetype, CaselessLess> objects;
    TextFileLines objectLines(objectFile);
    bool header = true;
    while (objectLines.next()) {
        // std::exchange returns true only the first time, which skips the header line.
        if (std::exchange(header, false))
            continue;
        const QStringList fields = SplitCommaText(objectLines.line());
        if (fields.size() < 2)
            continue;
        layout.boxes.append({fields.at(0), fields.at(1), placer.next()});
        objects.try_emplace(fields.at(0), layout.boxes.size() - 1);
    }

    // The link rows grouped by game, looked up by the exact ID text.
    QHash<QString, QSet<QString>> links;
    TextFileLines linkLines(linkFile);
    header = true;
    while (linkLines.next()) {
        if (std::exchange(header, false))
            continue;
        const QStringList fields = SplitCommaText(linkLines.line());
        // The set folds duplicate link rows of a game into one.
        if (fields.size() >= 2)
            links[fields.at(0)].insert(fields.at(1));
    }

    // Each entry of slObjects by its exact ID text, with its place in the
    // list: a game's pairs follow the list's order.
    QHash<QString, std::pair<qsizetype, qsizetype>> entries;
    qsizetype rank = 0;
    // rank is the object's place in caseless ID order; sorting on it puts the earlier object first
    // in each pair.
    for (const auto &[objectId, box] : objects)
        entries.insert(objectId, {rank++, box});

    for (const auto &[gameId, name] : games) {
        const auto found = links.constFind(gameId);
        // The link table is looked up with the exact game ID text, though the game map ignores
        // case. A game with fewer than two linked objects yields no pair.
        if (found == links.cend() || found->size() < 2)
            continue;
        QList<std::pair<qsizetype, qsizetype>> linked;
        for (const QString &objectId : *found) {
            const auto entry = entries.constFind(objectId);
            // Linked IDs missing from the object table are dropped, which can leave fewer than
            // two, and then the pair loops add nothing.
            if (entry != entries.cend())
                linked.append(entry.value());
        }
        // n linked objects give n·(n−1)/2 connectors; 3 objects give 3.
        std::sort(linked.begin(), linked.end());
        for (qsizetype i = 0; i < linked.size(); ++i) {
            for (qsizetype j = i + 1; j < linked.size(); ++j) {
                NodeLink link;
                link.from = linked[i].second;
                link.to = linked[j].second;
                std::tie(link.fromSide, link.toSide) =
                    ConnectorSides(layout.boxes[link.from].rect, layout.boxes[link.to].rect);
                link.caption = name;
                layout.links.append(link);
            }
        }
    }
    return layout;
}

} // namespace tabulon
