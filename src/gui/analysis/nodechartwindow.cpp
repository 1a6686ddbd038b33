/*
 * Draws a chart of laid-out boxes and the lines between them, and lets the user move, resize and
 * zoom it. btnDrawChartClick asks LayoutNodeChart for boxes and links for the chosen kind, then
 * makes one NodeBoxItem per box and one NodeConnector per link, finding each link's ends by their
 * index in m_boxes. Each connector registers itself with both of its boxes when it is built. When
 * a box moves (itemChange) or is resized (setSize), follow calls adjust on every registered
 * connector, which rebuilds the connector's path from the boxes' current side points. NodeView
 * adds wheel zoom, click-to-unselect and fit-to-window.
 */
#include "analysis/nodechartwindow.h"

#include "analysis/chartpicture.h"
#include "commandhost.h"
#include "common/runcontrol.h"
#include "common/textfile.h"
#include "controls.h"
#include "prompter.h"
#include "state/session.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainterPath>
#include <QPushButton>
#include <QTextOption>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace tabulon::gui {

namespace {

constexpr qreal kGrip = 10;       // the resize corner, in pixels
constexpr qreal kSmallest = 30;   // no box gets smaller
constexpr qreal kLeadLength = 24; // how far a line leaves its side straight

// Unit vector pointing away from the box on that side. Scene y grows downward, so Top is (0, -1).
QPointF Outward(NodeSide side)
{
    switch (side) {
    case NodeSide::Left:
        return {-1, 0};
    case NodeSide::Right:
        return {1, 0};
    case NodeSide::Top:
        return {0, -1};
    case NodeSide::Bottom:
        return {0, 1};
    }
    // Any value outside the four sides gives a zero vector, so the leads collapse onto the side
    // point.
    return {};
}

} // namespace

// --- boxes ------------------------------------------------------------------------------

NodeBoxItem::NodeBoxItem(const QRectF &rect, const QString &caption)
    : QGraphicsRectItem(QRectF(QPointF(0, 0), rect.size()))
{
    // The rectangle stays at (0,0) in item coordinates and the position carries the scene place,
    // so a move changes only pos and a resize keeps the top left fixed.
    setPos(rect.topLeft());
    // Without ItemSendsGeometryChanges, itemChange never receives ItemPositionHasChanged and the
    // connectors would not follow a drag.
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
    setAcceptHoverEvents(true);
    setBrush(QColor(255, 250, 225));
    setPen(QPen(QColor(90, 90, 90), 1));
    setZValue(1);
    // The caption is a child item, so it moves with the box.
    m_caption = new QGraphicsTextItem(caption, this);
    QTextOption centred(Qt::AlignCenter);
    centred.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_caption->document()->setDefaultTextOption(centred);
    // This also lays out the caption; no connector is registered yet, so follow does nothing here.
    setSize(rect.size());
}

QString NodeBoxItem::caption() const
{
    return m_caption->toPlainText();
}

void NodeBoxItem::setSize(const QSizeF &size)
{
    setRect(QRectF(QPointF(0, 0), size));
    // Leaves a 2-pixel margin on each side: a box 100 wide gets a caption 96 wide placed at x 2.
    m_caption->setTextWidth(size.width() - 4);
    const qreal h = m_caption->boundingRect().height();
    // Centres the caption vertically, e.g. a 60-high box with a 20-high caption puts it at y 20. A
    // caption taller than the box is pinned to the top instead of rising above it.
    m_caption->setPos(2, std::max(0.0, (size.height() - h) / 2));
    follow();
}

QPointF NodeBoxItem::sidePoint(NodeSide side, qreal offset) const
{
    // Scene coordinates, so the point reflects the box's current position as well as its size.
    const QRectF r = mapRectToScene(rect());
    // The offset is clamped to the side's length: on the Left side of a 40-high box, offset 50
    // gives the bottom left corner.
    const qreal along = std::clamp(
        offset, 0.0, (side == NodeSide::Left || side == NodeSide::Right) ? r.height() : r.width());
    switch (side) {
    case NodeSide::Left:
        return {r.left(), r.top() + along};
    case NodeSide::Right:
        return {r.right(), r.top() + along};
    case NodeSide::Top:
        return {r.left() + along, r.top()};
    case NodeSide::Bottom:
        return {r.left() + along, r.bottom()};
    }
    return r.center();
}

void NodeBoxItem::follow()
{
    for (NodeConnector *connector : std::as_const(m_connectors))
        connector->adjust();
}

QVariant NodeBoxItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // Reacts after the move, so the connectors read the new position.
    if (change == ItemPositionHasChanged)
        follow();
    // A selected box gets a 2-pixel blue frame; an unselected one gets the 1-pixel grey frame
    // again.
    if (change == ItemSelectedHasChanged)
        setPen(QPen(isSelected() ? QColor(20, 90, 200) : QColor(90, 90, 90), isSelected() ? 2 : 1));
    return QGraphicsRectItem::itemChange(change, value);
}

bool NodeBoxItem::inGrip(const QPointF &at) const
{
    const QRectF r = rect();
    // Item coordinates; the grip is the lower right 10 by 10 square. For a 100 by 60 box that
    // means x of 90 or more and y of 50 or more.
    return at.x() >= r.right() - kGrip && at.y() >= r.bottom() - kGrip;
}

void NodeBoxItem::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    setCursor(inGrip(event->pos()) ? Qt::SizeFDiagCursor : Qt::SizeAllCursor);
    QGraphicsRectItem::hoverMoveEvent(event);
}

void NodeBoxItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // Only a left press inside the grip starts a resize.
    m_resizing = event->button() == Qt::LeftButton && inGrip(event->pos());
    if (m_resizing) {
        setSelected(true);
        event->accept();
        // Returning without calling the base class keeps it from starting a move of the box at the
        // same time.
        return;
    }
    QGraphicsRectItem::mousePressEvent(event);
}

void NodeBoxItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_resizing) {
        // The rectangle starts at the item's origin, so the pointer position is the new width and
        // height, each at least 30. A pointer at (12, 80) gives a 30 by 80 box.
        setSize(
            QSizeF(std::max(kSmallest, event->pos().x()), std::max(kSmallest, event->pos().y())));
        return;
    }
    QGraphicsRectItem::mouseMoveEvent(event);
}

void NodeBoxItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    // A release of any button ends a resize.
    m_resizing = false;
    QGraphicsRectItem::mouseReleaseEvent(event);
}

// --- connectors -------------------------------------------------------------------------

NodeConnector::NodeConnector(NodeBoxItem *from, NodeSide fromSide, NodeBoxItem *to, NodeSide toSide,
                             int offset, const QString &caption)
    : m_from(from), m_to(to), m_fromSide(fromSide), m_toSide(toSide), m_offset(offset)
{
    setPen(QPen(QColor(60, 60, 60), 1));
    // Over the boxes: a caption between two close boxes stays readable.
    setZValue(2);
    m_caption = new QGraphicsSimpleTextItem(caption, this);
    QFont small = m_caption->font();
    // The caption font is 85% of the default point size.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_caption->setFont(small);
    m_caption->setBrush(QColor(120, 30, 30));
    // Registering with both boxes lets a move of either box reshape this line.
    from->addConnector(this);
    to->addConnector(this);
    adjust();
}

QString NodeConnector::caption() const
{
    return m_caption->text();
}

void NodeConnector::adjust()
{
    // The same offset is used at both ends, so each end sits equally far along its own side.
    m_start = m_from->sidePoint(m_fromSide, m_offset);
    m_end = m_to->sidePoint(m_toSide, m_offset);
    // Out of each side straight, then a smooth bend between.
    const QPointF lead1 = m_start + Outward(m_fromSide) * kLeadLength;
    const QPointF lead2 = m_end + Outward(m_toSide) * kLeadLength;
    QPainterPath path(m_start);
    path.lineTo(lead1);
    // The control points lie two lead lengths further out along each side's direction, so the
    // curve leaves each straight lead in line with it. A Right start at (100,50) gives a lead end
    // at (124,50) and a control point at (172,50).
    path.cubicTo(lead1 + Outward(m_fromSide) * kLeadLength * 2,
                 lead2 + Outward(m_toSide) * kLeadLength * 2, lead2);
    path.lineTo(m_end);
    setPath(path);
    // The caption is centred on the point halfway along the path's length.
    const QPointF middle = path.pointAtPercent(0.5);
    const QRectF text = m_caption->boundingRect();
    m_caption->setPos(middle.x() - text.width() / 2, middle.y() - text.height() / 2);
}

// --- the view ---------------------------------------------------------------------------

void NodeView::wheelEvent(QWheelEvent *event)
{
    // A standard wheel notch is 120 units, so one notch is one step; finer wheels give fractional
    // steps.
    const qreal steps = event->angleDelta().y() / 120.0;
    if (steps == 0)
        return;
    // Each notch zooms by 1.15, so two notches zoom by about 1.32, and negative steps zoom out.
    const qreal factor = std::pow(1.15, steps);
    // Scaling is always uniform, so m11 is the current zoom on both axes.
    const qreal scale = transform().m11() * factor;
    // Between a whole collection at a glance and one box filling the view.
    if (scale < 0.02 || scale > 8)
        return;
    // Keeps the scene point under the pointer fixed while zooming.
    setTransformationAnchor(AnchorUnderMouse);
    this->scale(factor, factor);
}

void NodeView::mousePressEvent(QMouseEvent *event)
{
    // itemAt takes viewport coordinates. A press on an empty spot clears the selection, and the
    // base class then starts the rubber band.
    if (!itemAt(event->position().toPoint()) && scene())
        scene()->clearSelection();
    QGraphicsView::mousePressEvent(event);
}

void NodeView::fitAll()
{
    // An empty scene is left as it is rather than fitted to an empty rectangle.
    if (!scene() || scene()->items().isEmpty())
        return;
    // Adds a 10-unit margin so the outermost boxes do not touch the frame.
    fitInView(scene()->itemsBoundingRect().adjusted(-10, -10, 10, 10), Qt::KeepAspectRatio);
}

// --- the window -------------------------------------------------------------------------

TfrmNodeChart::TfrmNodeChart(const QString &programFolder, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_programFolder(programFolder), m_prompter(prompter)
{
    setObjectName(u"frmNodeChart"_s);
    setWindowTitle(u"Node chart"_s);
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    cboObject = new QComboBox(this);
    cboObject->setObjectName(u"cboObject"_s);
    // Combo positions follow NodeKinds() order; btnDrawChartClick maps the index back with
    // NodeKinds().at.
    for (const NodeKind &kind : NodeKinds())
        cboObject->addItem(kind.item);
    // Starts with no object chosen, so the placeholder shows and drawing is refused until the user
    // picks one.
    cboObject->setCurrentIndex(-1);
    cboObject->setPlaceholderText(u"Object"_s);

    m_scene = new QGraphicsScene(this);
    pnlChart = new NodeView(m_scene, this);
    pnlChart->setObjectName(u"pnlChart"_s);
    pnlChart->setRenderHint(QPainter::Antialiasing);
    pnlChart->setDragMode(QGraphicsView::RubberBandDrag);
    pnlChart->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    pnlChart->setBackgroundBrush(Qt::white);

    auto *btnDrawChart = controls::pushButton(u"btnDrawChart"_s, u"Draw chart"_s, this);
    connect(btnDrawChart, &QPushButton::clicked, this, &TfrmNodeChart::btnDrawChartClick);
    auto *btnFit = controls::pushButton(u"btnFit"_s, u"Fit to window"_s, this);
    connect(btnFit, &QPushButton::clicked, pnlChart, &NodeView::fitAll);
    auto *btnClose = controls::pushButton(u"btnClose"_s, u"Close"_s, this);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(u"Object:"_s, this));
    top->addWidget(cboObject);
    top->addWidget(btnDrawChart);
    top->addWidget(btnFit);
    top->addStretch();
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    // The picture buttons save what the view's viewport shows.
    AddChartPictureButtons(bottom, this, pnlChart->viewport(), prompter, u"nodes.png"_s);
    bottom->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(pnlChart, 1);
    layout->addLayout(bottom);
    resize(1000, 720);
}

void TfrmNodeChart::LoadGames(const QString &sPara)
{
    // The text is split into lines before NodeGames reads it.
    slGames = NodeGames(SplitLines(sPara));
}

void TfrmNodeChart::btnDrawChartClick()
{
    const int index = cboObject->currentIndex();
    if (index < 0) {
        m_prompter.message(this, u"You must select an object"_s);
        return;
    }
    // The connectors go with the boxes they join.
    m_scene->clear();
    m_boxes.clear();
    m_connectors.clear();
    // Resets the zoom so the layout width below is the unscaled viewport width.
    pnlChart->resetTransform();
    const NodeLayout layout = LayoutNodeChart(m_programFolder, NodeKinds().at(index), slGames,
                                              pnlChart->viewport()->width());
    for (const NodeBox &box : layout.boxes) {
        auto *item = new NodeBoxItem(box.rect, box.caption);
        m_scene->addItem(item);
        m_boxes.append(item);
    }
    for (const NodeLink &link : layout.links) {
        // link.from and link.to index m_boxes, which holds the boxes in the layout's order.
        auto *connector = new NodeConnector(m_boxes[link.from], link.fromSide, m_boxes[link.to],
                                            link.toSide, link.offset, link.caption);
        m_scene->addItem(connector);
        m_connectors.append(connector);
    }
    // Room to move the boxes beyond the drawing.
    m_scene->setSceneRect(m_scene->itemsBoundingRect().adjusted(-200, -200, 400, 400) |
                          QRectF(0, 0, pnlChart->viewport()->width(), 1));
}

// --- the command ------------------------------------------------------------------------

void InstallNodeChartCommands(CommandHost &host)
{
    AddChartCommand(host, u"actChartNode"_s, u"Node chart"_s, [&host] {
        Session &session = host.session();
        // A modal window on the stack, closed and destroyed when exec returns.
        TfrmNodeChart window(session.programFolder, host.prompter(), host.dialogParent());
        window.LoadGames(session.slResult.join(u'\n'));
        window.exec();
    });
}

} // namespace tabulon::gui
