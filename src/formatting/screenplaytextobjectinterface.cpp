/*
 * Measures and paints the small objects that stand in a line of a laid-out document but appear
 * beside its text. Once install() has registered the handler with the document's layout, the
 * layout calls intrinsicSize() to place an object in its line and drawObject() to paint it. What
 * to paint travels in the object's char format, so the handler keeps no state per object; it holds
 * only a cache of sizes by font. drawObject() picks a helper by kind, and the helpers put their
 * text on the page through drawText(), which evens out the resolution of PDF devices.
 */
#include "formatting/screenplaytextobjectinterface.h"

#include "core/defaultdpi.h"
#include "core/enumerationmodel.h"
#include "core/utilsobject.h"
#include "model/screenplay/scene.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextDocument>
#include <QTextFrame>

#include <memory>

namespace {

// The font of the text an object stands in. A format given its font through
// setFont() keeps the family in the families list; the single family
// property is left empty then, and a font built from it alone would fall
// back to the system font.
QStringList objectFontFamilies(const QTextFormat &format)
{
    QStringList families = format.property(QTextFormat::FontFamilies).toStringList();
    if (families.isEmpty() && format.hasProperty(QTextFormat::FontFamily))
        families.append(format.stringProperty(QTextFormat::FontFamily));
    return families;
}

// The size is cut to whole points, so 11.5 becomes 11. A format without a point size gives 0,
// which objectFont() takes as "keep the default size".
int objectFontPointSize(const QTextFormat &format)
{
    return int(format.doubleProperty(QTextFormat::FontPointSize));
}

// Starts from the application's default font and overrides only what is given, so a format with
// neither families nor size still yields a usable font.
QFont objectFont(const QStringList &families, int pointSize)
{
    QFont font;
    if (!families.isEmpty())
        font.setFamilies(families);
    if (pointSize > 0)
        font.setPointSize(pointSize);
    return font;
}

QFont objectFont(const QTextFormat &format)
{
    return objectFont(objectFontFamilies(format), objectFontPointSize(format));
}

// In document coordinates, counted from the page's left edge. The scene number and the icon are
// placed at fractions of it, so they move with the margin.
qreal rootLeftMargin(QTextDocument *doc)
{
    return doc->rootFrame()->frameFormat().leftMargin();
}

} // namespace

ScreenplayTextObjectInterface::ScreenplayTextObjectInterface(QObject *parent)
    : QObject(parent)
{
    // What a font resolves to changes with the fonts known and the default font.
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::fontDatabaseChanged, this,
            [this] { m_sizes.clear(); });
        connect(application, &QGuiApplication::fontChanged, this, [this] { m_sizes.clear(); });
    }
}

ScreenplayTextObjectInterface::~ScreenplayTextObjectInterface() = default;

ScreenplayTextObjectInterface *ScreenplayTextObjectInterface::install(QTextDocument *document)
{
    if (document == nullptr)
        return nullptr;
    auto *handler = document->findChild<ScreenplayTextObjectInterface *>(
        QString(), Qt::FindDirectChildrenOnly);
    if (handler == nullptr)
        handler = new ScreenplayTextObjectInterface(document);
    // Registration belongs to the layout, not to the document. It is repeated for a handler that
    // already exists, so that a layout set since the last call gets it too.
    document->documentLayout()->registerHandler(ObjectType, handler);
    return handler;
}

QSizeF ScreenplayTextObjectInterface::intrinsicSize(
    QTextDocument *doc, int posInDocument, const QTextFormat &format)
{
    Q_UNUSED(doc)
    Q_UNUSED(posInDocument)
    // Every object is measured again whenever its line is laid out or drawn,
    // and a document's objects come in a few fonts only.
    const QStringList families = objectFontFamilies(format);
    const int pointSize = objectFontPointSize(format);
    // Families and size together decide the metrics, so both are in the key: Courier at 12 points
    // gives "Courier/12".
    const QString key = families.join(QLatin1Char(',')) + QLatin1Char('/')
        + QString::number(pointSize);
    const auto known = m_sizes.constFind(key);
    if (known != m_sizes.constEnd())
        return known.value();
    const QFontMetricsF metrics(objectFont(families, pointSize));
    // Line spacing less descent is ascent plus leading. With ascent 12, descent 4 and leading 1
    // the height is 17 - 4 = 13. The zero width keeps the object from shifting the text around it.
    const QSizeF size(0, metrics.lineSpacing() - metrics.descent());
    m_sizes.insert(key, size);
    return size;
}

void ScreenplayTextObjectInterface::drawObject(QPainter *painter, const QRectF &rect,
    QTextDocument *doc, int posInDocument, const QTextFormat &format)
{
    Q_UNUSED(posInDocument)
    if (painter == nullptr || doc == nullptr)
        return;
    painter->setFont(objectFont(format));
    // A format without KindProperty reads as 0, which is SceneNumber; with no number list either,
    // drawSceneNumber() returns without painting.
    switch (format.intProperty(KindProperty)) {
    case SceneNumber:
        drawSceneNumber(painter, rect, doc, format);
        break;
    case MoreMarker:
    case ContdMarker:
        drawMarker(painter, rect, doc, format);
        break;
    case SceneIcon:
        drawSceneIcon(painter, rect, doc, format);
        break;
    default:
        break;
    }
}

void ScreenplayTextObjectInterface::drawText(
    QPainter *painter, const QRectF &rect, const QString &text)
{
    QPaintDevice *device = painter->device();
    QPaintEngine *engine = painter->paintEngine();
    if (device != nullptr && engine != nullptr && engine->type() == QPaintEngine::Pdf) {
        const qreal dpi = Utils::defaultDpi();
        // A font in points is resolved at the device's own resolution, while positions are in
        // layout units. With a layout at 96 dpi and a device at 1200, text would come out 12.5
        // times too large, so it is scaled by 96 / 1200 = 0.08. Translating first makes the start
        // of the baseline the fixed point of the scaling.
        painter->save();
        painter->translate(rect.bottomLeft());
        painter->scale(dpi / device->logicalDpiX(), dpi / device->logicalDpiY());
        painter->drawText(QPointF(0, 0), text);
        painter->restore();
        return;
    }
    painter->drawText(rect.bottomLeft(), text);
}

void ScreenplayTextObjectInterface::drawSceneNumber(
    QPainter *painter, const QRectF &rect, QTextDocument *doc, const QTextFormat &format)
{
    const QVariantList list = format.property(DataProperty).toList();
    const QString number = list.isEmpty() ? QString() : list.first().toString();
    if (number.isEmpty())
        return;

    QRectF textRect = rect;
    // Only the left edge moves; the bottom stays on the line's baseline. With a left margin of 100
    // the number starts at 55, to the right of the icon, which ends at 45.
    textRect.setLeft(0.55 * rootLeftMargin(doc));

    const QFont font = painter->font();
    painter->setFont(doc->defaultFont());
    drawText(painter, textRect, number + QLatin1Char('.'));
    painter->setFont(font);
}

void ScreenplayTextObjectInterface::drawMarker(
    QPainter *painter, const QRectF &rect, QTextDocument *doc, const QTextFormat &format)
{
    const QString text = format.stringProperty(DataProperty);
    if (text.isEmpty())
        return;

    QRectF textRect = QFontMetricsF(painter->font()).boundingRect(text);
    // drawText() starts at the box's bottom-left corner, so these two moves start the marker where
    // the object ends, on the baseline of its line.
    textRect.moveLeft(rect.right());
    textRect.moveBottom(rect.bottom());

    const QPen pen = painter->pen();
    QColor color = format.foreground().color();
    // Scales the alpha the text already has: opaque text gives 0.75, half-transparent text 0.375.
    color.setAlphaF(color.alphaF() * 0.75);
    painter->setPen(color);
    painter->setFont(doc->defaultFont());
    drawText(painter, textRect, text);
    painter->setPen(pen);
}

void ScreenplayTextObjectInterface::drawSceneIcon(
    QPainter *painter, const QRectF &rect, QTextDocument *doc, const QTextFormat &format)
{
    const int type = format.intProperty(DataProperty);
    if (type == Scene::Standard)
        return;

    std::unique_ptr<QAbstractListModel> model(
        Utils::Object::typeEnumModel(QStringLiteral("Scene"), QStringLiteral("Type")));
    // The static_cast below needs a real EnumerationModel. If the lookup gave nothing or another
    // kind of model, reset() deletes that and puts in one built from Scene's meta object; the
    // unique_ptr owns whichever is used.
    if (qobject_cast<EnumerationModel *>(model.get()) == nullptr)
        model.reset(new EnumerationModel(&Scene::staticMetaObject, QStringLiteral("Type")));
    auto *enumModel = static_cast<EnumerationModel *>(model.get());
    if (type < 0 || type >= enumModel->count())
        return;

    QString iconPath = enumModel->valueToIcon(type);
    // QImage opens resources by a path starting with ":/", not by a qrc URL, so "qrc:/a.png"
    // becomes ":/a.png".
    if (iconPath.startsWith(QStringLiteral("qrc:/")))
        iconPath.remove(0, 3);
    const QImage image(iconPath);
    if (image.isNull())
        return;

    const qreal h = rect.height();
    QRectF iconRect = rect;
    iconRect.setLeft(0.45 * rootLeftMargin(doc));
    iconRect.translate(0, 0.15 * h);
    // A square as high as the object, with its right edge at 0.45 of the margin. With margin 100,
    // height 12 and baseline 200 it spans 33 to 45 across and, lowered by 1.8, 189.8 to 201.8
    // down.
    const QRectF square(iconRect.left() - h, iconRect.bottom() - h, h, h);

    const bool smooth = painter->testRenderHint(QPainter::SmoothPixmapTransform);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->drawImage(square, image);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, smooth);

    painter->save();
    QFont font = doc->defaultFont();
    font.setPointSize(font.pointSize() - 4);
    painter->setFont(font);
    QRectF keyRect = square;
    // Leaves half an icon's height below the square. In the example above the box runs from 207.8
    // to 219.8, and the type's name is drawn with its baseline at 219.8.
    keyRect.moveTop(square.bottom() + 0.5 * square.height());
    drawText(painter, keyRect, QLatin1Char('(') + enumModel->valueToKey(type) + QLatin1Char(')'));
    painter->restore();
}

#include "moc_screenplaytextobjectinterface.cpp"
