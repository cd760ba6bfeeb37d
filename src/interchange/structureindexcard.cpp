/*
 * Draws the index cards of the export, the field rows on them and the legend that explains the
 * fields. A card fixes its heading at the top and its group names at the bottom, puts the field
 * rows above the group names, and gives what is left to the featured photo or the synopsis.
 * Positions come from measured text, so each text and its font must be set before its size is
 * read. Card rows and legend both follow the order of the structure's indexCardFields().
 */
#include "interchange/structureindexcard.h"

#include "core/color.h"
#include "interchange/structureexporter.h"
#include "interchange/structureexportstyle.h"
#include "formatting/graphicsimagerectitem.h"
#include "model/notebook/attachment.h"
#include "model/notebook/attachments.h"
#include "model/screenplay/scene.h"
#include "model/structure/structure.h"
#include "model/structure/structureelement.h"
#include "model/structure/structureelementstack.h"
#include "model/structure/structureelementstacks.h"

#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QTextDocument>

using namespace StructureExportStyle;

namespace {

// A card the canvas never showed has no size yet.
constexpr qreal indexCardDefaultWidth = 350;
constexpr qreal indexCardDefaultHeight = 300;

// A width of zero or less leaves the text unwrapped, which the field rows use to measure natural
// widths. With a null parent the caller owns the item until it is given one.
QGraphicsTextItem *addIndexCardText(QGraphicsItem *parent, const QFont &font, qreal textWidth)
{
    auto *item = new QGraphicsTextItem(parent);
    item->setDefaultTextColor(Qt::black);
    item->setFont(font);
    if (textWidth > 0)
        item->setTextWidth(textWidth);
    return item;
}

} // namespace

// The exporter may be null, which rules out the featured photo; the element must not be.
StructureIndexCard::StructureIndexCard(const StructureExporter *exporter, StructureElement *element)
    : m_element(element)
{
    setPos(element->x(), element->y());
    setRect(0, 0, element->width() > 0 ? element->width() : indexCardDefaultWidth,
        element->height() > 0 ? element->height() : indexCardDefaultHeight);

    Structure *structure = element->structure();
    const StructureElementStack *stack = structure != nullptr
        ? structure->elementStacks()->findStackById(element->stackId())
        : nullptr;
    // A card beneath the top of its stack keeps its position and size but is hidden and gets no
    // children. An element whose stack is not found is drawn as usual.
    if (stack != nullptr && stack->topmostElement() != element) {
        setVisible(false);
        return;
    }

    Scene *scene = element->scene();
    const QColor color = scene != nullptr ? scene->color() : QColor(Qt::white);
    setBrush(color);
    // A light card colour would hardly show as a border on the white page, so black takes its
    // place; darker colours border themselves.
    setPen(border(2, Utils::Color::isLight(color) ? QColor(Qt::black) : color));

    // Lets a tenth of the card colour through: a colour channel of 0 appears as about 230 under
    // the white. The pen reaches 1 inside the edge and the paper starts at 2, which leaves a thin
    // ring of the full colour.
    auto *paper = new QGraphicsRectItem(rect().adjusted(2, 2, -2, -2), this);
    paper->setBrush(Qt::white);
    paper->setPen(Qt::NoPen);
    paper->setOpacity(0.9);

    const QRectF r = rect().adjusted(5, 5, -5, -5);

    QFont headingFont = baseFont();
    // An element without a title of its own gets the screenplay typeface. This replaces the whole
    // font, so the point size is copied over, and the bold weight is set afterwards to apply to
    // both cases.
    if (element->nativeTitle().isEmpty()) {
        headingFont = QFont(QStringLiteral("Courier Prime"));
        headingFont.setPointSize(baseFont().pointSize());
    }
    headingFont.setWeight(QFont::Bold);
    auto *heading = addIndexCardText(this, headingFont, r.width());
    const QString title = element->title();
    heading->setPlainText(title.isEmpty() ? QStringLiteral("NO SCENE HEADING") : title);
    heading->setPos(r.topLeft());

    auto *groups = addIndexCardText(this, baseFont(-2), r.width());
    groups->setHtml(
        Structure::presentableGroupNames(scene != nullptr ? scene->groups() : QStringList()));
    // Anchored by its bottom edge, so more lines of group names grow upwards into the card.
    groups->setPos(r.left(), r.bottom() - groups->boundingRect().height());

    // The space between heading and group names, less 10 at either end. On a card of 350 by 300
    // with a heading 30 high and group names 25 high, it runs from 35 to 270 and shrinks to 45 to
    // 260.
    QRectF v(heading->pos() + heading->boundingRect().bottomLeft(),
        groups->pos() + groups->boundingRect().topRight());
    v.adjust(0, 10, 0, -10);

    if (structure != nullptr && !structure->indexCardFields().isEmpty()) {
        auto *fields = new StructureIndexCardFields(element, r.width());
        fields->setParentItem(this);
        const qreal fieldsHeight = fields->boundingRect().height();
        fields->setPos(groups->pos().x(), groups->pos().y() - (fieldsHeight + 10));
        // Replaces the bottom found above: with group names at 270 and field rows 50 high, the
        // rows start at 210 and the content ends at 200.
        v.setBottom(fields->pos().y() - 10);
    }

    QGraphicsRectItem *content = addContentFrame(v, this);
    // Set after the frame is made, because addContentFrame() leaves it without a brush. An alpha
    // of 102 is 40 percent white.
    content->setBrush(QColor(255, 255, 255, 102));

    const Attachments *attachments = scene != nullptr ? scene->existingAttachments() : nullptr;
    const Attachment *featured
        = attachments != nullptr ? attachments->featuredAttachment() : nullptr;
    // The photo takes the place of the synopsis, which is shown whenever one of these conditions
    // fails.
    if (exporter != nullptr && exporter->isPreferFeaturedImage() && featured != nullptr
        && featured->type() == Attachment::Photo) {
        auto *image = new GraphicsImageRectItem(content);
        image->setRect(content->rect());
        image->setImage(QImage(featured->fileSource().toLocalFile()));
        // Just the exact word "fit" selects Fit; a missing or different setting fills the frame
        // and clips the picture.
        const bool fit = featured->userData().value(QStringLiteral("indexCardFillMode")).toString()
            == QStringLiteral("fit");
        image->setFillMode(
            fit ? GraphicsImageRectItem::Fit : GraphicsImageRectItem::FillAndClip);
    } else {
        auto *synopsis = addIndexCardText(content, baseFont(), r.width());
        synopsis->setPlainText(scene != nullptr ? scene->synopsis() : QString());
        // A border tells the reader that the synopsis goes on beyond the card.
        if (synopsis->boundingRect().height() > content->rect().height())
            content->setPen(border(1, QColor(0, 0, 0, 128)));
    }
}

StructureIndexCard::~StructureIndexCard() = default;

// Lays out one row per field in two passes: the first creates and measures the texts, the second
// places them in clipped cells. With no fields it returns early and its rectangle stays empty.
StructureIndexCardFields::StructureIndexCardFields(StructureElement *element, qreal width)
{
    setPen(Qt::NoPen);
    setBrush(Qt::NoBrush);

    const Structure *structure = element->structure();
    const QJsonArray fields
        = structure != nullptr ? structure->indexCardFields() : QJsonArray();
    if (fields.isEmpty())
        return;
    const QStringList values
        = element->scene() != nullptr ? element->scene()->indexCardFieldValues() : QStringList();

    QList<QGraphicsTextItem *> names, texts;
    qreal widestName = 0, rowHeight = 0;
    for (int i = 0; i < fields.size(); ++i) {
        const QJsonObject field = fields.at(i).toObject();
        // Created without a parent, as the cell widths are known only after all rows have been
        // measured. addCell() later hands each text to its frame, which then owns it.
        auto *name = addIndexCardText(nullptr, baseFont(), 0);
        name->setPlainText(field.value(QStringLiteral("name")).toString());
        auto *value = addIndexCardText(nullptr, baseFont(), 0);
        // Values belong to fields by position. The list may be shorter than the fields, so the
        // index is checked first; a missing or empty value shows the field's description instead,
        // faint and in italics.
        if (i < values.size() && !values.at(i).isEmpty()) {
            value->setPlainText(values.at(i));
        } else {
            QFont hint = baseFont();
            hint.setItalic(true);
            value->setFont(hint);
            value->setOpacity(0.5);
            value->setPlainText(field.value(QStringLiteral("description")).toString());
        }
        widestName = qMax(widestName, name->boundingRect().width());
        rowHeight = qMax(
            rowHeight, qMax(name->boundingRect().height(), value->boundingRect().height()));
        names.append(name);
        texts.append(value);
    }

    // The widest name plus a tenth, but at most half the width. With a width of 340, a widest name
    // of 100 gives a column of 110, while 200 would give 220 and is cut to 170.
    const qreal nameColumn = qMin(1.1 * widestName, 0.5 * width);
    const auto addCell = [this](const QRectF &cell, QGraphicsItem *content) {
        QGraphicsRectItem *frame = addContentFrame(cell, this);
        content->setParentItem(frame);
        content->setPos(0, 0);
    };
    qreal y = 0;
    for (int i = 0; i < names.size(); ++i) {
        addCell(QRectF(0, y, nameColumn, rowHeight), names.at(i));
        addCell(QRectF(nameColumn, y, width - nameColumn, rowHeight), texts.at(i));
        // Every row has the height of the tallest text, with 1 between rows: three rows of 25
        // start at 0, 26 and 52 and end at 77.
        y += rowHeight + 1;
    }
    // Must come last, when the cells are in place. The card reads this height to put the rows
    // above its group names.
    setRect(childrenBoundingRect());
}

StructureIndexCardFields::~StructureIndexCardFields() = default;

// Writes two columns under a heading, in one pass each, because the descriptions can be placed
// only when the widest name is known. The structure must not be null.
StructureIndexCardFieldsLegend::StructureIndexCardFieldsLegend(Structure *structure)
{
    setPen(border(1, Qt::black));
    setBrush(Qt::NoBrush);

    QFont headingFont = baseFont(2);
    headingFont.setWeight(QFont::Bold);
    auto *heading = new QGraphicsSimpleTextItem(QStringLiteral("Index Card Fields"), this);
    heading->setFont(headingFont);
    heading->setBrush(Qt::black);
    heading->setPos(5, 5);
    const QRectF h = heading->mapRectToParent(heading->boundingRect());

    QFont nameFont = baseFont();
    nameFont.setWeight(QFont::Bold);
    const QJsonArray fields = structure->indexCardFields();

    // Serves as the row above the first one. The extra 5 here adds to the 5 before each row, so
    // the first name starts 10 below the heading.
    QRectF previous = h.translated(0, 5);
    qreal widestName = 0;
    for (const QJsonValue &value : fields) {
        auto *name = new QGraphicsSimpleTextItem(
            value.toObject().value(QStringLiteral("name")).toString(), this);
        name->setFont(nameFont);
        name->setBrush(Qt::black);
        name->setPos(previous.bottomLeft() + QPointF(0, 5));
        previous = name->mapRectToParent(name->boundingRect());
        widestName = qMax(widestName, previous.width());
    }

    // Starts again from the same height for the second column. Names begin at 5, so a widest name
    // of 80 ends at 85 and the descriptions start at 100.
    previous = h.translated(0, 5);
    previous.moveLeft(widestName + 20);
    for (const QJsonValue &value : fields) {
        auto *description = new QGraphicsSimpleTextItem(
            value.toObject().value(QStringLiteral("description")).toString(), this);
        description->setFont(baseFont());
        description->setBrush(Qt::black);
        description->setPos(previous.bottomLeft() + QPointF(0, 5));
        previous = description->mapRectToParent(description->boundingRect());
    }

    // The margin of 5 undoes the heading's offset of (5, 5), so the rectangle starts at the item's
    // origin and the scene can place the legend by its top left corner.
    setRect(childrenBoundingRect().adjusted(-5, -5, 5, 5));
}

StructureIndexCardFieldsLegend::~StructureIndexCardFieldsLegend() = default;
