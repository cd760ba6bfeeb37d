/*
 * Turns the structure model into graphics items for a single PDF page. The scene's constructor
 * adds cards first, since connectors need them, then boxes, stacks and annotations, and measures
 * the result twice: before and after the annotations. Those two rectangles decide where the title
 * card and the legend go, so the order of the steps matters. The title card builds its own
 * children, stacks them from the top down and centres them once the widest is known.
 */
#include "interchange/structureexporterscene.h"

#include "document/queldadocument.h"
#include "document/structureelementconnectors.h"
#include "interchange/structureannotationitems.h"
#include "interchange/structureexporter.h"
#include "interchange/structureexportstyle.h"
#include "interchange/structureindexcard.h"
#include "interchange/structureindexcardgroup.h"
#include "model/screenplay/screenplay.h"
#include "model/structure/annotation.h"
#include "model/structure/structure.h"
#include "model/structure/structureelement.h"
#include "model/structure/structureelementstack.h"
#include "model/structure/structureelementstacks.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QTextCursor>
#include <QTextDocument>

using namespace StructureExportStyle;

namespace {

// Picks the item class by exact, case-sensitive type name. The result is never null, because an
// unmatched type falls through to the placeholder item, so the caller can use it unchecked. The
// item has no parent and belongs to the caller until addItem() takes it over.
QGraphicsItem *createAnnotationItem(Annotation *annotation)
{
    const QString type = annotation->type();
    if (type == QStringLiteral("rectangle"))
        return new StructureRectAnnotation(annotation, QStringLiteral("color"));
    if (type == QStringLiteral("text"))
        return new StructureTextAnnotation(annotation);
    if (type == QStringLiteral("url"))
        return new StructureUrlAnnotation(annotation);
    if (type == QStringLiteral("image"))
        return new StructureImageAnnotation(annotation);
    if (type == QStringLiteral("line"))
        return new StructureLineAnnotation(annotation);
    if (type == QStringLiteral("oval"))
        return new StructureOvalAnnotation(annotation);
    return new StructureUnknownAnnotation(annotation);
}

// Works on the paragraphs that exist at the time of the call, so the text must be set first.
// Merging changes the alignment and leaves the other paragraph settings as they are.
void centreTitleCardParagraphs(QGraphicsTextItem *item)
{
    QTextCursor cursor(item->document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setAlignment(Qt::AlignHCenter);
    cursor.mergeBlockFormat(format);
}

} // namespace

// The exporter must not be null, as it is read at once. With no structure to be found the
// constructor stops early, leaving a white scene without title card, header, footer or watermark.
StructureExporterScene::StructureExporterScene(const StructureExporter *exporter, QObject *parent)
    : PdfExportableGraphicsScene(parent)
{
    setBackgroundBrush(Qt::white);

    QueldaDocument *document = exporter->document();
    if (document == nullptr)
        document = QueldaDocument::instance();
    Structure *structure = document != nullptr ? document->structure() : nullptr;
    Screenplay *screenplay = document != nullptr ? document->screenplay() : nullptr;
    if (structure == nullptr)
        return;

    // Finds the card of a connector's end by its element. Cards hidden inside a stack are entered
    // too, so a connector from outside the stack still finds its end.
    QHash<StructureElement *, StructureIndexCard *> cards;
    for (int i = 0; i < structure->elementCount(); ++i) {
        StructureElement *element = structure->elementAt(i);
        auto *card = new StructureIndexCard(exporter, element);
        card->setZValue(IndexCardZ);
        addItem(card);
        cards.insert(element, card);
    }

    // The document needs no check here, because the structure came from it.
    StructureElementConnectors *connectors = document->connectors();
    for (int row = 0; row < connectors->count(); ++row) {
        StructureElement *from = connectors->fromElement(row);
        StructureElement *to = connectors->toElement(row);
        if (from == nullptr || to == nullptr)
            continue;
        // Elements of one stack share a place on the canvas and only the topmost is drawn, so a
        // connector between them is left out. The test for an empty id is needed: two unstacked
        // elements both have an empty id and would otherwise count as being in the same stack.
        if (!from->stackId().isEmpty() && from->stackId() == to->stackId())
            continue;
        StructureIndexCard *fromCard = cards.value(from);
        StructureIndexCard *toCard = cards.value(to);
        if (fromCard == nullptr || toCard == nullptr)
            continue;
        auto *connector = new StructureIndexCardConnector(fromCard, toCard, connectors->label(row));
        connector->setZValue(ConnectorZ);
        addItem(connector);
    }

    const QJsonObject boxes
        = structure->evaluateEpisodeAndGroupBoxes(screenplay, structure->preferredGroupCategory());
    // A missing key gives an empty array, so the loop is then skipped.
    for (const QJsonValue &box : boxes.value(QStringLiteral("episodeBoxes")).toArray()) {
        auto *item = new StructureEpisodeBox(box.toObject(), structure);
        item->setZValue(EpisodeBoxZ);
        addItem(item);
    }
    for (const QJsonValue &box : boxes.value(QStringLiteral("groupBoxes")).toArray()) {
        auto *item = new StructureIndexCardGroup(box.toObject(), structure);
        item->setZValue(GroupBoxZ);
        addItem(item);
    }

    StructureElementStacks *stacks = structure->elementStacks();
    for (int i = 0; i < stacks->stackCount(); ++i) {
        if (StructureElementStack *stack = stacks->stackAt(i)) {
            auto *item = new StructureIndexCardStack(stack);
            item->setZValue(StackZ);
            addItem(item);
        }
    }

    // Measured before the annotations are added: c covers cards, connectors, boxes and stacks,
    // while a, taken below, covers the annotations as well. Moving either line changes where the
    // title card lands.
    const QRectF c = itemsBoundingRect();

    for (int i = 0; i < structure->annotationCount(); ++i) {
        QGraphicsItem *item = createAnnotationItem(structure->annotationAt(i));
        item->setZValue(AnnotationZ);
        addItem(item);
    }

    const QRectF a = itemsBoundingRect();

    QRectF t;
    if (exporter->isInsertTitleCard()) {
        auto *titleCard = new StructureTitleCard(structure, exporter->comment());
        QRectF r = titleCard->boundingRect();
        // The first choice is just above the cards: with c starting at (100, 200), r gets its left
        // edge at 120 and its bottom at 180. An empty scene gives a null c, hence 20 and -20.
        r.moveLeft(c.left() + 20);
        r.moveBottom(c.top() - 20);
        // Annotations can reach above the cards. If something already lies within r, the card
        // moves up above everything, annotations included: with a.top() at -50 the bottom of r
        // becomes -70. The title card itself is not in the scene yet, so it cannot be found by
        // this search.
        if (!items(r, Qt::IntersectsItemShape).isEmpty())
            r.moveBottom(a.top() - 20);
        titleCard->setPos(r.topLeft());
        titleCard->setZValue(TitleCardZ);
        addItem(titleCard);
        // Read back from the placed item, since its local rectangle starts left of and above its
        // own origin. The legend lines up with this rectangle.
        t = titleCard->mapRectToScene(titleCard->boundingRect());
    }

    if (!structure->indexCardFields().isEmpty()) {
        auto *legend = new StructureIndexCardFieldsLegend(structure);
        QRectF l = legend->boundingRect();
        // A null t means that no title card was added. The legend then sits above the top left
        // corner of the content; otherwise it stands 20 to the right of the title card, with their
        // bottoms level.
        if (t.isNull())
            l.moveBottomLeft(QPointF(a.left(), a.top() - 20));
        else
            l.moveBottomLeft(QPointF(t.right() + 20, t.bottom()));
        legend->setPos(l.topLeft());
        legend->setZValue(TitleCardZ);
        addItem(legend);
    }

    setWatermark(exporter->watermark());
    // The watermark layer is requested in both cases; the option governs header and footer alone.
    addStandardItems(exporter->isEnableHeaderFooter()
            ? StandardItems(HeaderLayer | FooterLayer | WatermarkOverlayLayer)
            : StandardItems(WatermarkOverlayLayer));
}

StructureExporterScene::~StructureExporterScene() = default;

// The structure must not be null. Without a screenplay the card still shows a fallback title, the
// comment if there is one, and the grouping.
StructureTitleCard::StructureTitleCard(Structure *structure, const QString &comment)
{
    ModelDocument *document = structure->queldaDocument();
    if (document == nullptr)
        document = QueldaDocument::instance();
    const Screenplay *screenplay = document != nullptr ? document->screenplay() : nullptr;
    static constexpr qreal contentWidth = 800;

    QList<QGraphicsItem *> children;
    // Creates a child of fixed width, so long text wraps at 800, and records it for the stacking
    // below. With rich set the text is read as HTML, so callers must escape what the user typed.
    // The text goes in before the centring, which needs existing paragraphs.
    const auto addText = [this, &children](const QString &text, const QFont &font, bool rich,
                             bool centred = true) {
        auto *item = new QGraphicsTextItem(this);
        item->setDefaultTextColor(Qt::black);
        item->setFont(font);
        item->setTextWidth(contentWidth);
        if (rich)
            item->setHtml(text);
        else
            item->setPlainText(text);
        if (centred)
            centreTitleCardParagraphs(item);
        children.append(item);
    };

    if (screenplay != nullptr && !screenplay->coverPagePhoto().isEmpty()) {
        const QImage image(screenplay->coverPagePhoto());
        QPixmap pixmap;
        if (!image.isNull()) {
            // Fits the photo into 800 by 600 with its proportions kept, enlarging small ones: 400
            // by 300 becomes 800 by 600, and 1600 by 1600 becomes 600 by 600.
            pixmap = QPixmap::fromImage(image.scaled(QSize(800, 600), Qt::KeepAspectRatio,
                Qt::SmoothTransformation));
        }
        // A photo that cannot be loaded leaves an empty pixmap. Its bounding rectangle is empty,
        // so it takes up no room and the title still starts at the top.
        children.append(new QGraphicsPixmapItem(pixmap, this));
    }

    const QString title = screenplay != nullptr ? screenplay->title() : QString();
    QFont titleFont = baseFont(8);
    titleFont.setWeight(QFont::Bold);
    addText(title.isEmpty() ? QStringLiteral("Untitled Screenplay") : title, titleFont, false);

    if (screenplay != nullptr) {
        if (!screenplay->subtitle().isEmpty())
            addText(screenplay->subtitle(), baseFont(5), false);
        if (!screenplay->basedOn().isEmpty())
            addText(screenplay->basedOn(), baseFont(5), false);
        const QString author = screenplay->author();
        if (!author.isEmpty())
            addText(QStringLiteral("Written by ") + author, baseFont(5), false);
        if (!screenplay->version().isEmpty())
            addText(screenplay->version(), baseFont(2), false);

        const QStringList contactFields { screenplay->contact(), screenplay->address(),
            screenplay->phoneNumber(), screenplay->email(), screenplay->website() };
        QStringList contacts;
        for (const QString &field : contactFields) {
            if (!field.isEmpty())
                contacts.append(field);
        }
        if (!contacts.isEmpty()) {
            // Built without addText(), as no text width is set here: the item is as wide as its
            // lines need, and the last loop centres it as a whole.
            auto *item = new QGraphicsTextItem(this);
            item->setDefaultTextColor(Qt::black);
            item->document()->setDefaultFont(baseFont());
            QTextCursor cursor(item->document());
            for (const QString &line : std::as_const(contacts)) {
                cursor.insertText(line);
                cursor.insertBlock();
            }
            centreTitleCardParagraphs(item);
            children.append(item);
        }

        if (!screenplay->logline().isEmpty()) {
            // Only the label is markup; escaping makes characters such as < in the logline appear
            // as typed.
            addText(QStringLiteral("<strong>Logline:</strong> ")
                    + screenplay->logline().toHtmlEscaped(),
                baseFont(), true, false);
        }
    }
    if (!comment.isEmpty()) {
        addText(QStringLiteral("<strong>Comment:</strong> ") + comment.toHtmlEscaped(),
            baseFont(), true, false);
    }

    const QString category = structure->preferredGroupCategory();
    auto *grouping = new QGraphicsSimpleTextItem(category.isEmpty()
            ? QStringLiteral("Grouping: Act Wise")
            : QStringLiteral("Grouping: ") + category,
        this);
    grouping->setFont(baseFont());
    grouping->setBrush(Qt::black);
    children.append(grouping);

    QRectF u;
    // Stacks the children with gaps of 20, while u grows to enclose those placed so far. The first
    // stays at the origin; if it is 60 high, the second starts at 80, and if that one is 40 high,
    // the third starts at 140.
    for (QGraphicsItem *child : children) {
        if (!u.isEmpty())
            child->setPos(u.bottomLeft() + QPointF(0, 20));
        u |= child->boundingRect().translated(child->pos());
    }

    setRect(u.adjusted(-20, -20, 20, 20));
    setBrush(Qt::white);
    setPen(border(2, Qt::black));

    // Centring has to wait until u is final. Only x changes, and no child is wider than u, so the
    // rectangle set above still fits: with u 800 wide, a child 200 wide moves from 0 to 300.
    for (QGraphicsItem *child : children) {
        const QRectF r = child->boundingRect().translated(child->pos());
        child->setX(child->x() + u.center().x() - r.center().x());
    }
}

StructureTitleCard::~StructureTitleCard() = default;
