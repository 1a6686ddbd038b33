#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <map>
#include <utility>

namespace tabulon {

// The kinds of object the node chart can show, in the order of its choice.
struct NodeKind
{
    QString item;        // "Designer"
    QString objectTable; // "tbDesigner.txt"
    QString linkTable;   // "tbGameDesi.txt"
};
const QList<NodeKind> &NodeKinds();

// Sides of a box, in this order.
enum class NodeSide { Left = 0, Right = 1, Top = 2, Bottom = 3 };

// Where a connector from box a to box b leaves a and enters b: vertical when
// the boxes are further apart up or down than sideways.
std::pair<NodeSide, NodeSide> ConnectorSides(const QRect &a, const QRect &b);

// Places boxes row by row on an area of a given width.
class NodePlacer
{
public:
    explicit NodePlacer(int areaWidth) : m_width(areaWidth) {}
    // The next 80 x 80 box: 10 pixels in from the placement point, which
    // then moves 100 pixels on, or to the next row when the area is too narrow.
    QRect next();

private:
    int m_width;
    QPoint pCurr;
};

struct NodeBox
{
    QString id;
    QString caption;
    QRect rect;
};

struct NodeLink
{
    qsizetype from = 0; // index into boxes
    qsizetype to = 0;
    NodeSide fromSide = NodeSide::Right;
    NodeSide toSide = NodeSide::Left;
    int offset = 40; // along each side, in pixels
    QString caption; // the game's name
};

struct NodeLayout
{
    QList<NodeBox> boxes;
    QList<NodeLink> links;
};

// Game ID text to name from the game list (header first); a game ID seen
// again keeps its first name. Sorted by ID text, case ignored.
struct CaselessLess
{
    bool operator()(const QString &a, const QString &b) const
    {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    }
};
using NodeGameMap = std::map<QString, QString, CaselessLess>;
NodeGameMap NodeGames(const QStringList &gameList);

// The boxes and connectors of one kind of object from the tables in the
// program folder (ending with a separator) on an area areaWidth wide. Empty
// when either table is missing.
NodeLayout LayoutNodeChart(const QString &programFolder, const NodeKind &kind,
                           const NodeGameMap &games, int areaWidth);

} // namespace tabulon
