/*
 * Lays out a relationship graph as graphics items for a one-page PDF. The scene constructor works
 * out the heading, places a card for each node and a curve for each edge inside an invisible
 * frame, measures that frame and sets the title block on top of it. Cards keep a guarded pointer
 * to their node and read the character when they are painted, whereas curves copy path and label
 * text while being built. Node rectangles, edge paths and label positions all share the frame's
 * coordinates, so no item is moved to place it.
 */
#include "interchange/characterrelationshipsgraphscene.h"

#include "core/color.h"
#include "core/painterpathtext.h"
#include "core/smath.h"
#include "document/queldadocument.h"
#include "formatting/graphicsheaderitem.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"
#include "model/structure/character.h"
#include "model/structure/characterrelationshipgraph.h"
#include "model/structure/characterrelationshipgraphedge.h"
#include "model/structure/characterrelationshipgraphnode.h"
#include "model/structure/relationship.h"
#include "model/structure/structure.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QGraphicsSimpleTextItem>
#include <QImage>
#include <QPainter>
#include <QTextDocument>

namespace {

// Prefers the document that owns the graph's structure and falls back to the application-wide
// instance for a graph without one. The result may be null, which headingTextOf() allows for.
const Screenplay *graphScreenplay(const CharacterRelationshipGraph *graph)
{
    ModelDocument *document = graph->structure() != nullptr
        ? graph->structure()->queldaDocument()
        : nullptr;
    if (document == nullptr)
        document = QueldaDocument::instance();
    return document != nullptr ? document->screenplay() : nullptr;
}

} // namespace

// The graph is dereferenced at once, so it must not be null.
CharacterRelationshipsGraphScene::CharacterRelationshipsGraphScene(
    const CharacterRelationshipGraph *graph, QObject *parent)
    : PdfExportableGraphicsScene(parent)
{
    m_headingText = headingTextOf(graph);
    setTitle(m_headingText + QStringLiteral(" Relationship Graph"));

    // Never visible: it serves as common parent, so that one childrenBoundingRect() call measures
    // all cards and curves together.
    auto *frame = new QGraphicsRectItem;
    frame->setPen(Qt::NoPen);
    frame->setBrush(Qt::NoBrush);
    addItem(frame);

    const QList<CharacterRelationshipGraphNode *> nodes = graph->nodeList();
    for (CharacterRelationshipGraphNode *node : nodes) {
        auto *item = new CharacterRelationshipsGraphNodeItem(node, frame);
        // Cards lie at 1 and curves at 2, so a curve and its label stay readable where they cross
        // a card.
        item->setZValue(1);
    }
    for (CharacterRelationshipGraphEdge *edge : graph->edgeList()) {
        auto *item = new CharacterRelationshipsGraphEdgeItem(edge, frame);
        item->setZValue(2);
    }

    QRectF frameRect = frame->childrenBoundingRect();
    if (!nodes.isEmpty()) {
        // The margin is 7.5% of the longer side of the first card: 11.25 for a card of 100 by 150.
        // Cards with a photo paint a halo outside their rectangle, which the measured bounds leave
        // out; for cards of equal size this margin covers it.
        const QSizeF size = nodes.first()->rect().size();
        const qreal margin = 0.075 * qMax(size.width(), size.height());
        frameRect.adjust(-margin, -margin, margin, margin);
    }
    frame->setRect(frameRect);

    // The title block spans the frame, or more when the heading needs more room than a small graph
    // offers.
    auto *header = new GraphicsHeaderItem(m_headingText, QStringLiteral("Relationship Graph"),
        qMax(GraphicsHeaderItem::idealSceneWidth(m_headingText), frameRect.width()));
    QRectF headerRect = header->boundingRect();
    // Centres horizontally and keeps the vertical position, which the next line then sets so that
    // the block rests on the frame's top edge.
    headerRect.moveCenter(QPointF(frameRect.center().x(), headerRect.center().y()));
    headerRect.moveBottom(frameRect.top());
    // setPos() places the item's origin, not its corner, so the offset of its bounding rectangle
    // is taken off.
    header->setPos(headerRect.topLeft() - header->boundingRect().topLeft());
    addItem(header);
}

CharacterRelationshipsGraphScene::~CharacterRelationshipsGraphScene() = default;

QString CharacterRelationshipsGraphScene::headingTextOf(const CharacterRelationshipGraph *graph)
{
    const Screenplay *screenplay = graphScreenplay(graph);
    const QString title = screenplay != nullptr ? screenplay->title() : QString();

    // A character takes precedence over a scene. With a title "Storm", a character "ANNA" should
    // read as "Anna of Storm"; without a title the name stands alone.
    if (const Character *character = graph->character()) {
        QString text = Utils::SMath::titleCased(character->name());
        if (!title.isEmpty())
            text += QStringLiteral(" of ") + title;
        return text;
    }
    if (const Scene *scene = graph->scene()) {
        // A scene can occur several times in the screenplay; the first occurrence supplies the
        // number. A scene that is not in the screenplay has no number and gets the general
        // wording.
        const QList<int> indexes = scene->screenplayElementIndexList();
        const ScreenplayElement *element = screenplay != nullptr && !indexes.isEmpty()
            ? screenplay->elementAt(indexes.first())
            : nullptr;
        if (element == nullptr)
            return QStringLiteral("A scene in ") + title;
        return QStringLiteral("Scene #") + element->resolvedSceneNumber() + QStringLiteral(" of ")
            + title;
    }
    return title;
}

CharacterRelationshipsGraphNodeItem::CharacterRelationshipsGraphNodeItem(
    CharacterRelationshipGraphNode *node, QGraphicsItem *parent)
    : QGraphicsRectItem(node->rect(), parent), m_node(node)
{
}

CharacterRelationshipsGraphNodeItem::~CharacterRelationshipsGraphNodeItem() = default;

QString CharacterRelationshipsGraphNodeItem::labelHtml(
    const QString &name, const QString &designation)
{
    // Both values go into one arg() call, which fills the places in a single pass: a name that
    // itself contains "%2" is left as it is. Escaping keeps "<" and "&" in names from being read
    // as markup.
    return QStringLiteral("<center><b>%1</b><br/><font size=\"-1\"><i>%2</i></font></center>")
        .arg(name.toHtmlEscaped(), designation.toHtmlEscaped());
}

void CharacterRelationshipsGraphNodeItem::paint(
    QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // The node may have been deleted since the scene was built; the card then paints nothing.
    const Character *character = m_node != nullptr ? m_node->character() : nullptr;
    if (character == nullptr)
        return;
    const QRectF r = rect();
    const QColor color = character->color();

    painter->save();

    QString imagePath;
    if (!character->photos().isEmpty()) {
        // The halo reaches 7.5% of the shorter side beyond the card. For a card of 100 by 150, m
        // is 7.5, the halo measures 115 by 165 and its corner radius is 3.75.
        const qreal m = 0.075 * qMin(r.width(), r.height());
        const QRectF wide = r.adjusted(-m, -m, m, m);
        painter->setPen(Qt::NoPen);
        painter->setBrush(color);
        painter->setOpacity(0.15);
        painter->drawRoundedRect(wide, m / 2, m / 2);
        QPen outline(color, 1);
        // A cosmetic pen keeps its width whatever scale the page is drawn at.
        outline.setCosmetic(true);
        painter->setPen(outline);
        painter->setBrush(Qt::NoBrush);
        painter->setOpacity(0.5);
        painter->drawRoundedRect(wide, m / 2, m / 2);
        painter->setOpacity(1);
        imagePath = character->keyPhoto();
    } else {
        painter->setOpacity(0.5);
        painter->setPen(Qt::NoPen);
        // Both fills are half transparent: white first pales what lies below, then the colour goes
        // on top as a light tint.
        painter->fillRect(r, Qt::white);
        painter->fillRect(r, color);
        QPen outline(Qt::black, 1);
        outline.setCosmetic(true);
        painter->setPen(outline);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(r);
        painter->setOpacity(1);
        imagePath = QStringLiteral(":/icons/content/character_icon.png");
    }

    // The picture fills the card and is cropped, never distorted.
    const QImage image(imagePath);
    // A picture that cannot be loaded is left out, and the card keeps its background, border and
    // label.
    if (!image.isNull()) {
        const QSize size = r.size().toSize();
        // Expanding makes the picture at least as large as the card in both directions, and the
        // surplus is cut equally from opposite sides. A picture of 200 by 100 on a card of 100 by
        // 150 becomes 300 by 150, and source starts at x = 100 and y = 0.
        const QImage scaled
            = image.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        const QRect source((scaled.width() - size.width()) / 2,
            (scaled.height() - size.height()) / 2, size.width(), size.height());
        painter->drawImage(r, scaled, source);
    }

    painter->setPen(Qt::lightGray);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(r);

    QTextDocument label;
    label.setDefaultFont(QApplication::font());
    // The width has to be set before the size is read, since it decides where lines wrap and so
    // how high the label gets. 30 leaves 15 on either side, matching the 15 kept free below.
    label.setTextWidth(r.width() - 30);
    label.setHtml(labelHtml(character->name(), character->designation()));
    QRectF labelRect(QPointF(0, 0), label.size());
    labelRect.moveCenter(QPointF(r.center().x(), labelRect.center().y()));
    labelRect.moveBottom(r.bottom() - 15);

    painter->setPen(Qt::NoPen);
    painter->setOpacity(0.5);
    painter->fillRect(labelRect, Qt::white);
    painter->fillRect(labelRect, color);
    painter->setPen(Qt::black);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(labelRect);
    painter->setOpacity(1);

    // The layout draws from the origin, so the painter is moved to the label; restore() takes this
    // back along with pen, brush and opacity.
    painter->translate(labelRect.topLeft());
    QAbstractTextDocumentLayout::PaintContext context;
    // Text without a colour of its own takes the palette's text colour, chosen here to suit the
    // character colour behind it.
    context.palette.setColor(QPalette::Text, Utils::Color::textColorFor(color));
    label.documentLayout()->draw(painter, context);

    painter->restore();
}

CharacterRelationshipsGraphEdgeItem::CharacterRelationshipsGraphEdgeItem(
    CharacterRelationshipGraphEdge *edge, QGraphicsItem *parent)
    : QGraphicsPathItem(Utils::painterPathFromString(edge->pathString()), parent)
{
    const QPen pen(Qt::black, 1);
    setPen(pen);
    setBrush(Qt::NoBrush);

    // An edge without a relationship object shows its forward label instead.
    const Relationship *relationship = edge->relationship();
    auto *label = new QGraphicsSimpleTextItem(
        relationship != nullptr ? relationship->name() : edge->forwardLabel(), this);
    // Centres the text on the edge's label position; the same rectangle, still in the curve's
    // coordinates, then sizes the background.
    QRectF rect = label->boundingRect();
    rect.moveCenter(edge->labelPosition());
    label->setPos(rect.topLeft());

    auto *background = new QGraphicsRectItem(rect.adjusted(-5, -2, 5, 2), this);
    // Created after the label, the background would cover it; the negative value puts it behind
    // its sibling, yet still above the curve. The padding turns a text of 40 by 12 into a box of
    // 50 by 16.
    background->setZValue(-1);
    background->setPen(pen);
    background->setBrush(QColor::fromRgbF(0.8, 0.8, 0.8));
}

CharacterRelationshipsGraphEdgeItem::~CharacterRelationshipsGraphEdgeItem() = default;
