#pragma once

#include "analysis/nodechart.h"

#include <QDialog>
#include <QGraphicsRectItem>
#include <QGraphicsView>
#include <QList>

class QComboBox;
class QGraphicsPathItem;
class QGraphicsScene;
class QGraphicsSimpleTextItem;
class QGraphicsTextItem;

namespace tabulon::gui {

class CommandHost;
class Prompter;
class NodeConnector;

// A captioned box the user can move, and resize by its lower right corner.
class NodeBoxItem : public QGraphicsRectItem
{
public:
    NodeBoxItem(const QRectF &rect, const QString &caption);
    QString caption() const;
    void addConnector(NodeConnector *connector) { m_connectors.append(connector); }
    // A point on a side, offset pixels from the side's start (its top or
    // its left end), within the side.
    QPointF sidePoint(NodeSide side, qreal offset) const;
    // Resizes the box (its top left stays) and lays its caption out anew.
    void setSize(const QSizeF &size);

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;

private:
    bool inGrip(const QPointF &at) const;
    void follow();

    QGraphicsTextItem *m_caption = nullptr;
    QList<NodeConnector *> m_connectors;
    bool m_resizing = false;
};

// A line from a side of one box to a side of another, captioned in its
// middle; it follows the boxes when they move or change size.
class NodeConnector : public QGraphicsPathItem
{
public:
    NodeConnector(NodeBoxItem *from, NodeSide fromSide, NodeBoxItem *to, NodeSide toSide,
                  int offset, const QString &caption);
    void adjust();
    QString caption() const;
    QPointF startPoint() const { return m_start; }
    QPointF endPoint() const { return m_end; }

private:
    NodeBoxItem *m_from;
    NodeBoxItem *m_to;
    NodeSide m_fromSide;
    NodeSide m_toSide;
    int m_offset;
    QGraphicsSimpleTextItem *m_caption;
    QPointF m_start;
    QPointF m_end;
};

// The drawing area: the wheel zooms about the pointer, a click on an empty
// spot unselects every box.
class NodeView : public QGraphicsView
{
    Q_OBJECT
public:
    using QGraphicsView::QGraphicsView;
    void fitAll();

protected:
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};

// "Node chart": the objects of one kind as boxes and, for every loaded game
// linked to several of them, a connector between each pair.
class TfrmNodeChart : public QDialog
{
    Q_OBJECT
public:
    TfrmNodeChart(const QString &programFolder, Prompter &prompter, QWidget *parent = nullptr);
    void LoadGames(const QString &sPara);
    void btnDrawChartClick();
    QList<NodeBoxItem *> boxes() const { return m_boxes; }
    QList<NodeConnector *> connectors() const { return m_connectors; }
    QGraphicsScene *scene() const { return m_scene; }

private:
    QString m_programFolder;
    Prompter &m_prompter;
    NodeGameMap slGames;
    QComboBox *cboObject = nullptr;
    QGraphicsScene *m_scene = nullptr;
    NodeView *pnlChart = nullptr;
    QList<NodeBoxItem *> m_boxes;
    QList<NodeConnector *> m_connectors;
};

// "Node chart" in the "Data charts" popup.
void InstallNodeChartCommands(CommandHost &host);

} // namespace tabulon::gui
