/*
 * Builds the graphics items that tie index cards together: paper edges of stacks, labelled arrows,
 * and shaded boxes with titles. Each constructor reads its geometry from the model, a JSON box or
 * two existing items, then creates children owned by the new item, so later model changes have no
 * effect here. Stacks and boxes place themselves at the top left of their geometry and draw in
 * local units, while a connector draws directly in scene units.
 */
#include "interchange/structureindexcardgroup.h"

#include "core/curvedarrowpath.h"
#include "interchange/structureexportstyle.h"
#include "model/screenplay/scene.h"
#include "model/structure/structure.h"
#include "model/structure/structureelement.h"
#include "model/structure/structureelementstack.h"
#include "model/structure/structureelementstacks.h"

#include <QGraphicsEllipseItem>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QtGlobal>

using namespace StructureExportStyle;

namespace {

// Missing keys read as 0, so a box without a geometry yields an empty rectangle at the origin.
QRectF structureBoxGeometry(const QJsonObject &box)
{
    const QJsonObject g = box.value(QStringLiteral("geometry")).toObject();
    return QRectF(g.value(QStringLiteral("x")).toDouble(), g.value(QStringLiteral("y")).toDouble(),
        g.value(QStringLiteral("width")).toDouble(), g.value(QStringLiteral("height")).toDouble());
}

// Looks at the whole structure, so one stack anywhere raises the top of a box by 15 units, even if
// that box holds none.
bool structureHasStacks(const Structure *structure)
{
    return structure != nullptr && structure->elementStacks()->stackCount() > 0;
}

} // namespace

QString structureBoxTitleHtml(const QJsonObject &box)
{
    const int count = box.value(QStringLiteral("sceneCount")).toInt();
    return QStringLiteral("<b>") + box.value(QStringLiteral("name")).toString().toHtmlEscaped()
        + QStringLiteral("</b><font size=\"-2\">: ") + QString::number(count)
        + (count == 1 ? QStringLiteral(" Scene") : QStringLiteral(" Scenes"))
        + QStringLiteral("</font>");
}

StructureIndexCardStack::StructureIndexCardStack(StructureElementStack *stack)
{
    QRectF g = stack->geometry();
    setPos(g.topLeft());
    g.moveTopLeft(QPointF(0, 0));
    if (const StructureElement *leader = stack->stackLeader())
        g.setHeight(qMin(g.height(), leader->height()));

    const QList<StructureElement *> elements = stack->elements();
    const auto colorAt = [&elements, stack](int row) {
        const StructureElement *element
            = row < elements.size() ? elements.at(row) : stack->topmostElement();
        return element != nullptr && element->scene() != nullptr ? element->scene()->color()
                                                                  : QColor(Qt::white);
    };
    // Runs from the farthest paper to the nearest, since siblings of equal z-value paint in
    // creation order and paper 0 must end on top. Five or more cards give offsets 12, 9, 6, 3, 0;
    // an empty stack draws nothing.
    for (int n = qMin(int(elements.size()), 5) - 1; n >= 0; --n) {
        auto *paper = new QGraphicsRectItem(g.translated(3 * n, 3 * n), this);
        paper->setBrush(Qt::white);
        paper->setPen(border(1, colorAt(n)));
    }
}

StructureIndexCardStack::~StructureIndexCardStack() = default;

StructureIndexCardConnector::StructureIndexCardConnector(
    QGraphicsItem *from, QGraphicsItem *to, const QString &label)
{
    // Both items must already be at their final place. The path is in scene coordinates, so this
    // item has to stay at 0,0 without a moved parent, or the arrow would miss the cards.
    const QRectF f = from->mapToScene(from->boundingRect()).boundingRect();
    const QRectF t = to->mapToScene(to->boundingRect()).boundingRect();
    const QPainterPath path = Utils::curvedArrowPath(f, t, 7, false);
    setPath(path);
    setPen(QPen(Qt::black, 1));
    setBrush(Qt::NoBrush);

    if (!path.isEmpty()) {
        const qreal length = path.length();
        // Aims 30 units before the 55 % mark: a path of 300 gives 0.45. Below about 54.5 units
        // this turns negative, and the label goes 30 units before the end instead: a path of 50
        // gives 0.4.
        qreal fraction = 0.55 - 30 / length;
        if (fraction < 0 || fraction > 1)
            fraction = 1 - 30 / length;
        // A path shorter than 30 units puts the label at its start.
        m_labelPosition = path.pointAtPercent(qBound(0.0, fraction, 1.0));
    }

    auto *text = new QGraphicsSimpleTextItem(label, this);
    text->setFont(baseFont());
    QRectF textRect = text->boundingRect();
    textRect.moveCenter(m_labelPosition);
    text->setPos(textRect.topLeft());
    // The badge is created after the text because its size depends on it; without the higher
    // z-value here it would cover the label.
    text->setZValue(1);

    const qreal d = qMax(1.2 * textRect.width(), 1.2 * textRect.height());
    auto *badge = new QGraphicsEllipseItem(0, 0, d, d, this);
    badge->setPos(m_labelPosition - QPointF(d / 2, d / 2));
    badge->setBrush(Qt::white);
    badge->setPen(QPen(Qt::black, 1));
    badge->setOpacity(0.9);
    badge->setZValue(0);
}

StructureIndexCardConnector::~StructureIndexCardConnector() = default;

StructureEpisodeBox::StructureEpisodeBox(const QJsonObject &box, Structure *structure)
{
    const QRectF g = structureBoxGeometry(box);
    // Local 0,0 stays the corner of the stored geometry, and the margins reach into negative
    // coordinates: 100 by 50 becomes 180 by 230, starting at -40,-140.
    QRectF r = QRectF(0, 0, g.width(), g.height()).adjusted(-40, -140, 40, 40);
    if (structureHasStacks(structure))
        r.setTop(r.top() - 15);
    setRect(r);
    setBrush(Qt::NoBrush);
    setPen(border(2, Qt::black));
    setPos(g.topLeft());

    auto *shade = new QGraphicsRectItem(r.adjusted(1, 1, -1, -1), this);
    shade->setPen(Qt::NoPen);
    shade->setBrush(Qt::gray);
    shade->setOpacity(0.1);

    auto *title = new QGraphicsTextItem(this);
    title->setDefaultTextColor(Qt::black);
    title->setFont(baseFont(8));
    title->setHtml(structureBoxTitleHtml(box));
    title->setPos(r.topLeft() + QPointF(8, 8));

    auto *band = new QGraphicsRectItem(
        QRectF(r.x(), r.y(), r.width(), title->boundingRect().height() + 18).adjusted(1, 1, -1, 0),
        this);
    // The band needs the title's height and is therefore created last; the lower z-value puts it
    // back under the shade and the title.
    band->setZValue(-1);
    band->setBrush(QColor(QStringLiteral("#546E7A")));
    band->setPen(Qt::NoPen);
    band->setOpacity(0.3);
}

StructureEpisodeBox::~StructureEpisodeBox() = default;

StructureIndexCardGroup::StructureIndexCardGroup(const QJsonObject &box, Structure *structure)
{
    const QRectF g = structureBoxGeometry(box);
    QRectF r = QRectF(0, 0, g.width(), g.height()).adjusted(-20, -20, 20, 20);
    if (structureHasStacks(structure))
        r.setTop(r.top() - 15);
    setRect(r);
    setBrush(Qt::NoBrush);
    setPen(border(2, Qt::gray));
    setPos(g.topLeft());

    auto *shade = new QGraphicsRectItem(r.adjusted(1, 1, -1, -1), this);
    shade->setPen(Qt::NoPen);
    shade->setBrush(Qt::gray);
    shade->setOpacity(0.1);

    auto *label = new QGraphicsTextItem(this);
    label->setDefaultTextColor(Qt::black);
    label->setFont(baseFont());
    label->setHtml(structureBoxTitleHtml(box));
    label->setZValue(1);

    // The tab stands on the box's top left corner, so it lies outside rect(). A label of 80 by 20
    // gives a tab of 100 by 40.
    QRectF tab = label->boundingRect().adjusted(-10, -10, 10, 10);
    tab.moveBottomLeft(r.topLeft());
    auto *outline = new QGraphicsRectItem(tab, this);
    outline->setBrush(Qt::NoBrush);
    outline->setPen(pen());
    auto *tabShade = new QGraphicsRectItem(tab.adjusted(1, 1, -1, -1), this);
    tabShade->setPen(Qt::NoPen);
    tabShade->setBrush(Qt::gray);
    tabShade->setOpacity(0.1);
    label->setPos(tab.topLeft() + QPointF(10, 10));
}

StructureIndexCardGroup::~StructureIndexCardGroup() = default;
