/*
 * Builds the graphics items that draw structure annotations in an export. Each constructor reads
 * the annotation's geometry and attributes and sets its item up completely, so the result is a
 * snapshot of the annotation at that moment. The boxed kinds draw in local coordinates from (0, 0)
 * and are moved into place with setPos(), while a line carries its position in its end points.
 * Text and image annotations get fill, border and opacity from StructureRectAnnotation and then
 * add their content as child items, laid out from top to bottom by measured sizes.
 */
#include "interchange/structureannotationitems.h"

#include "core/documentfilesystem.h"
#include "core/utilsgmath.h"
#include "document/queldadocument.h"
#include "interchange/linktarget.h"
#include "interchange/structureexportstyle.h"
#include "model/structure/annotation.h"
#include "model/structure/structure.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsTextItem>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPixmap>
#include <QTextCursor>
#include <QTextDocument>

using namespace StructureExportStyle;

namespace {

QColor annotationColor(const QJsonObject &attributes, const QString &name)
{
    // A missing attribute, or a name QColor cannot parse, gives an invalid colour and not some
    // default.
    return QColor(attributes.value(name).toString());
}

// Fill, border and opacity as the rectangle, oval, text and image boxes share them.
void styleAnnotationBox(
    QAbstractGraphicsShapeItem *item, Annotation *annotation, const QString &fillAttribute)
{
    // The key of the fill colour is a parameter because the kinds store it under different names:
    // "color" for the oval, "backgroundColor" for text and image. Without a "fillBackground"
    // attribute toBool() is false and the box stays unfilled.
    const QJsonObject attributes = annotation->attributes();
    const QRectF g = annotation->geometry();
    item->setPos(g.topLeft());
    if (attributes.value(QStringLiteral("fillBackground")).toBool())
        item->setBrush(annotationColor(attributes, fillAttribute));
    else
        item->setBrush(Qt::NoBrush);
    item->setPen(border(attributes.value(QStringLiteral("borderWidth")).toDouble(),
        annotationColor(attributes, QStringLiteral("borderColor"))));
    item->setOpacity(clampedOpacity(attributes.value(QStringLiteral("opacity")).toDouble()));
}

QRectF annotationLocalRect(const Annotation *annotation)
{
    // A geometry at (100, 50) of size 300 x 200 gives (0, 0, 300, 200); the offset is left to
    // setPos(), otherwise it would count twice.
    return QRectF(QPointF(0, 0), annotation->geometry().size());
}

// A stored picture attribute names a file in the document's container.
QString annotationPicturePath(const Annotation *annotation, const QString &attribute)
{
    const QString name = annotation->attributes().value(attribute).toString();
    if (name.isEmpty())
        return QString();
    // The document that the annotation's structure belongs to comes first, and the global instance
    // is the fallback. An empty result means that no name is stored or no document was found;
    // callers then draw a placeholder.
    ModelDocument *document
        = annotation->structure() != nullptr ? annotation->structure()->queldaDocument() : nullptr;
    if (document == nullptr)
        document = QueldaDocument::instance();
    return document != nullptr ? document->fileSystem()->absolutePath(name) : QString();
}

void alignAnnotationParagraphs(QGraphicsTextItem *item, const QString &alignment)
{
    // An alignment other than these three leaves the paragraphs as they are.
    Qt::Alignment flag;
    if (alignment == QStringLiteral("center"))
        flag = Qt::AlignHCenter;
    else if (alignment == QStringLiteral("left"))
        flag = Qt::AlignLeft;
    else if (alignment == QStringLiteral("right"))
        flag = Qt::AlignRight;
    else
        return;
    QTextCursor cursor(item->document());
    // A block format applies to paragraphs that exist, so the text must be set before this runs.
    // Selecting the whole document reaches every paragraph, and merging changes the alignment
    // alone.
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setAlignment(flag);
    cursor.mergeBlockFormat(format);
}

QGraphicsTextItem *addAnnotationText(
    QGraphicsItem *parent, const QFont &font, const QString &text, qreal textWidth = -1)
{
    // The parent item owns the new item and deletes it with itself, so the constructors below keep
    // no pointers to their children.
    auto *item = new QGraphicsTextItem(parent);
    item->setFont(font);
    // Without a positive width the text is not wrapped and runs on one line up to its own line
    // breaks.
    if (textWidth > 0)
        item->setTextWidth(textWidth);
    item->setPlainText(text);
    return item;
}

// The picture scaled to fit inside the size, keeping its aspect ratio; null
// when it does not load.
QPixmap annotationPicture(const QString &path, const QSizeF &bounds)
{
    const QImage image(path);
    // Bounds can be empty when a small annotation has had its margins taken off.
    if (image.isNull() || bounds.isEmpty())
        return QPixmap();
    // The target size is worked out first, so the scaling itself can ignore the ratio. A 1600 x
    // 900 picture in bounds of 320 x 320 becomes 320 x 180; a picture smaller than the bounds is
    // enlarged.
    const QSize size = image.size().scaled(bounds.toSize(), Qt::KeepAspectRatio);
    return QPixmap::fromImage(
        image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

QGraphicsRectItem *addAnnotationPlaceholder(const QRectF &rect, QGraphicsItem *parent)
{
    auto *placeholder = new QGraphicsRectItem(rect, parent);
    placeholder->setBrush(Qt::lightGray);
    placeholder->setPen(Qt::NoPen);
    return placeholder;
}

} // namespace

StructureRectAnnotation::StructureRectAnnotation(
    Annotation *annotation, const QString &fillAttribute)
    : QGraphicsRectItem(annotationLocalRect(annotation))
{
    styleAnnotationBox(this, annotation, fillAttribute);
}

StructureRectAnnotation::~StructureRectAnnotation() = default;

StructureOvalAnnotation::StructureOvalAnnotation(Annotation *annotation)
    : QGraphicsEllipseItem(annotationLocalRect(annotation))
{
    styleAnnotationBox(this, annotation, QStringLiteral("color"));
}

StructureOvalAnnotation::~StructureOvalAnnotation() = default;

StructureTextAnnotation::StructureTextAnnotation(Annotation *annotation)
    : StructureRectAnnotation(annotation, QStringLiteral("backgroundColor"))
{
    const QJsonObject attributes = annotation->attributes();
    const QString text = attributes.value(QStringLiteral("text")).toString();
    // An empty text leaves just the box, without frame or text item.
    if (text.isEmpty())
        return;

    // A margin of 10 on each side: a box of 200 x 100 leaves 180 x 80 for the text.
    const QRectF inset = rect().adjusted(10, 10, -10, -10);
    QGraphicsRectItem *frame = addContentFrame(inset, this);
    const QRectF area = frame->rect();

    const QString family = attributes.value(QStringLiteral("fontFamily")).toString();
    QFont font(Utils::GMath::installedFontFamily(family));
    // QFont accepts only pixel sizes above 0, so a missing or zero size becomes 1.
    font.setPixelSize(qMax(attributes.value(QStringLiteral("fontSize")).toInt(), 1));
    const QJsonArray styles = attributes.value(QStringLiteral("fontStyle")).toArray();
    for (const QJsonValue &entry : styles) {
        const QString style = entry.toString();
        // Once the font is bold, its weight of 700 fails this test and later entries cannot reset
        // it. With the styles "bold" and "italic", the second entry would otherwise set the weight
        // back to normal.
        if (font.weight() <= 500)
            font.setWeight(style == QStringLiteral("bold") ? QFont::Bold : QFont::Normal);
        if (!font.italic() && style == QStringLiteral("italic"))
            font.setItalic(true);
        if (!font.underline() && style == QStringLiteral("underline"))
            font.setUnderline(true);
    }

    auto *item = addAnnotationText(frame, font, text, area.width());
    item->setDefaultTextColor(annotationColor(attributes, QStringLiteral("textColor")));
    alignAnnotationParagraphs(item, attributes.value(QStringLiteral("hAlign")).toString());

    // Measured only now, because the height depends on the font, the wrapping width and the text.
    // In an area 80 high with its top at 0, a text 30 high gets y 25 for "center", 0 for "top" and
    // 50 for "bottom". Another value leaves the rectangle where it is.
    QRectF r = item->boundingRect();
    const QString vAlign = attributes.value(QStringLiteral("vAlign")).toString();
    if (vAlign == QStringLiteral("center"))
        r.moveCenter(area.center());
    else if (vAlign == QStringLiteral("top"))
        r.moveTop(area.top());
    else if (vAlign == QStringLiteral("bottom"))
        r.moveBottom(area.bottom());
    item->setPos(r.topLeft());
}

StructureTextAnnotation::~StructureTextAnnotation() = default;

StructureImageAnnotation::StructureImageAnnotation(Annotation *annotation)
    : StructureRectAnnotation(annotation, QStringLiteral("backgroundColor"))
{
    const QJsonObject attributes = annotation->attributes();
    const QString path = annotationPicturePath(annotation, QStringLiteral("image"));

    QGraphicsRectItem *frame = addContentFrame(rect().adjusted(5, 5, -5, -5), this);
    QRectF p = frame->rect();
    if (path.isEmpty()) {
        // The placeholder takes the 16:9 shape, so a width of 320 gives a height of 180.
        p.setHeight(p.width() * 9 / 16);
        addAnnotationPlaceholder(p, frame);
    } else {
        // When the picture loads, p shrinks to the size it really takes up. The caption is placed
        // 5 below the bottom of p, so it follows the picture and not the frame.
        const QPixmap picture = annotationPicture(path, p.size());
        // A picture that does not load leaves its place empty.
        if (!picture.isNull())
            p.setSize(picture.size());
        auto *item = new QGraphicsPixmapItem(picture, frame);
        item->setPos(p.topLeft());
    }

    auto *caption = addAnnotationText(
        frame, baseFont(), attributes.value(QStringLiteral("caption")).toString());
    caption->setDefaultTextColor(annotationColor(attributes, QStringLiteral("captionColor")));
    alignAnnotationParagraphs(
        caption, attributes.value(QStringLiteral("captionAlignment")).toString());
    caption->setPos(0, p.bottom() + 5);
}

StructureImageAnnotation::~StructureImageAnnotation() = default;

StructureLineAnnotation::StructureLineAnnotation(Annotation *annotation)
{
    const QJsonObject attributes = annotation->attributes();
    const QRectF g = annotation->geometry();
    const QPointF c = g.center();
    // A geometry at (100, 50) of size 300 x 200 gives a vertical line from (250, 50) to (250,
    // 250), or a horizontal one from (100, 150) to (400, 150). Anything but "Vertical", a missing
    // value included, is drawn horizontally. The coordinates already hold the position, so there
    // is no setPos() here.
    if (attributes.value(QStringLiteral("orientation")).toString() == QStringLiteral("Vertical"))
        setLine(c.x(), g.top(), c.x(), g.bottom());
    else
        setLine(g.left(), c.y(), g.right(), c.y());
    setPen(border(attributes.value(QStringLiteral("lineWidth")).toInt(),
        annotationColor(attributes, QStringLiteral("lineColor"))));
    setOpacity(clampedOpacity(attributes.value(QStringLiteral("opacity")).toDouble()));
}

StructureLineAnnotation::~StructureLineAnnotation() = default;

StructureUrlAnnotation::StructureUrlAnnotation(Annotation *annotation)
    : QGraphicsRectItem(annotationLocalRect(annotation))
{
    const QJsonObject attributes = annotation->attributes();
    setPos(annotation->geometry().topLeft());
    // This kind has a fixed look and takes no fill, border or opacity from its attributes, which
    // is why it does not go through styleAnnotationBox().
    setBrush(Qt::white);
    setPen(border(1, Qt::black));

    const QString url = attributes.value(QStringLiteral("url")).toString();
    // Without an address there is nothing to preview or open, so a centred message replaces the
    // whole content.
    if (url.isEmpty()) {
        auto *message = addAnnotationText(this, baseFont(), QStringLiteral("No URL was set."));
        QRectF r = message->boundingRect();
        r.moveCenter(rect().center());
        message->setPos(r.topLeft());
        return;
    }

    QGraphicsRectItem *frame = addContentFrame(rect().adjusted(8, 8, -8, -8), this);
    const QRectF area = frame->rect();
    const qreal w = area.width();

    // The preview spans the full width in 16:9. With a width of 320 it is 180 high, which puts the
    // title at y 188.
    const QRectF p(0, 0, w, w * 9 / 16);
    const QString preview = annotationPicturePath(annotation, QStringLiteral("imageName"));
    if (preview.isEmpty())
        addAnnotationPlaceholder(p, frame);
    else
        new QGraphicsPixmapItem(annotationPicture(preview, p.size()), frame);

    QFont titleFont = baseFont(2);
    titleFont.setWeight(QFont::Bold);
    auto *title = addAnnotationText(
        frame, titleFont, attributes.value(QStringLiteral("title")).toString(), w);
    title->setPos(area.left(), p.bottom() + 8);

    auto *link = new QGraphicsTextItem(frame);
    link->setFont(baseFont());
    link->setTextWidth(w);
    // Only an address that passes isSafeLinkTarget() can be clicked. Any other is shown as plain
    // text, so the reader still sees it but a click opens nothing.
    if (isSafeLinkTarget(url)) {
        // Both calls are needed: a text item ignores the mouse by default, and a clicked link
        // opens in the browser only with external links turned on.
        link->setOpenExternalLinks(true);
        link->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
        // Escaping keeps a quote or ampersand in the address from ending the attribute early or
        // being read as markup.
        link->setHtml(QStringLiteral("<a href=\"") + url.toHtmlEscaped()
            + QStringLiteral("\">Click here to open link.</a>"));
    } else {
        link->setPlainText(url);
    }
    // The link is anchored to the bottom of the frame, so it must have its content before it is
    // measured. Its top then limits the description.
    QRectF l = link->boundingRect();
    l.moveBottomLeft(area.bottomLeft());
    link->setPos(l.topLeft());

    // The description gets what is left between title and link, with 8 free on either side. A
    // title ending at 210 and a link starting at 300 give a start at 218 and a height of 74. A
    // long title can use up this room, and qMax() then keeps the height at 0 instead of letting it
    // turn negative.
    const qreal titleBottom = title->pos().y() + title->boundingRect().height();
    const QRectF d(0, titleBottom + 8, w, qMax(0.0, l.top() - 8 - (titleBottom + 8)));
    QGraphicsRectItem *descriptionFrame = addContentFrame(d, frame);
    addAnnotationText(descriptionFrame, baseFont(),
        attributes.value(QStringLiteral("description")).toString(), d.width());
}

StructureUrlAnnotation::~StructureUrlAnnotation() = default;

StructureUnknownAnnotation::StructureUnknownAnnotation(Annotation *annotation)
    : QGraphicsRectItem(annotationLocalRect(annotation))
{
    setPos(annotation->geometry().topLeft());
    // The hatched box shows where the annotation lies and how large it is, without reading its
    // attributes.
    setBrush(QBrush(Qt::lightGray, Qt::CrossPattern));
    setPen(border(1, Qt::black));
}

StructureUnknownAnnotation::~StructureUnknownAnnotation() = default;
