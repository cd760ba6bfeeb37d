/*
 * Shows a text document in a scrolling view by painting the band in view rather than the whole
 * text. The outer item takes the scaled document's height and draws nothing; its child item shows
 * the band as a texture. Content and scale changes start m_sizeTimer, which runs updateSize and
 * then updateViewport; scrolling and view size changes start m_viewportTimer, which runs
 * updateViewport alone. That method paints the band into a QImage and hands it to the child, whose
 * updatePaintNode uploads it.
 */
#include "items/textdocumentitem.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>

#include <cmath>

TextDocumentItem::TextDocumentItem(QQuickItem *parent)
    : QQuickItem(parent)
    , m_viewportItem(new TextDocumentViewportItem(this))
{
    setFlag(QQuickItem::ItemHasContents, false);
    m_viewportItem->setVisible(false);

    // Zero-interval single-shot timers: each further start in the same event-loop turn restarts
    // them, so a burst of changes causes one update.
    m_sizeTimer.setSingleShot(true);
    m_sizeTimer.setInterval(0);
    connect(&m_sizeTimer, &QTimer::timeout, this, &TextDocumentItem::updateSize);
    m_viewportTimer.setSingleShot(true);
    m_viewportTimer.setInterval(0);
    connect(&m_viewportTimer, &QTimer::timeout, this, &TextDocumentItem::updateViewport);
}

TextDocumentItem::~TextDocumentItem() = default;

void TextDocumentItem::setDocument(QTextDocument *value)
{
    if (m_document == value)
        return;

    for (const QMetaObject::Connection &connection : qAsConst(m_documentConnections))
        QObject::disconnect(connection);
    m_documentConnections.clear();
    // A document parented to this item is deleted with its replacement; others are left to their
    // owner. Its connections are already gone, so its destruction does not trigger another update.
    if (m_document != nullptr && m_document->parent() == this)
        m_document->deleteLater();

    m_document = value;
    emit documentChanged();

    if (value != nullptr) {
        const auto start = qOverload<>(&QTimer::start);
        m_documentConnections.append(
            connect(value, &QTextDocument::contentsChanged, &m_sizeTimer, start));
        // A document destroyed elsewhere leaves the item empty.
        m_documentConnections.append(connect(value, &QObject::destroyed, &m_sizeTimer, start));
    }
    // Started for a null document too: updateSize then shrinks the item to nothing and hides the
    // band.
    m_sizeTimer.start();
}

void TextDocumentItem::setDocumentScale(double value)
{
    if (qFuzzyCompare(m_documentScale, value))
        return;
    const double clamped = qBound(0.1, value, 20.0);
    // Compared again after clamping: at scale 20 a request for 50 becomes 20 and sends no signal.
    // The lower bound of 0.1 also keeps updateViewport from dividing by zero.
    if (qFuzzyCompare(m_documentScale, clamped))
        return;
    m_documentScale = clamped;
    emit documentScaleChanged();
    m_sizeTimer.start();
}

void TextDocumentItem::setFlickable(QQuickItem *value)
{
    if (m_flickable == value)
        return;

    for (const QMetaObject::Connection &connection : qAsConst(m_flickableConnections))
        QObject::disconnect(connection);
    m_flickableConnections.clear();

    m_flickable = value;
    emit flickableChanged();

    if (value != nullptr) {
        QTimer *timer = &m_viewportTimer;
        const auto start = qOverload<>(&QTimer::start);
        // contentY is a Flickable's property, reached through its notify signal by name.
        if (value->metaObject()->indexOfSignal("contentYChanged()") >= 0) {
            m_flickableConnections.append(
                connect(value, SIGNAL(contentYChanged()), timer, SLOT(start())));
        }
        // An item without contentY is accepted: its size is still followed, and updateViewport
        // reads the missing property as 0.
        m_flickableConnections.append(connect(value, &QQuickItem::widthChanged, timer, start));
        m_flickableConnections.append(connect(value, &QQuickItem::heightChanged, timer, start));
        m_flickableConnections.append(connect(value, &QObject::destroyed, timer, start));
    }
    m_viewportTimer.start();
}

void TextDocumentItem::setVerticalPadding(double value)
{
    if (qFuzzyCompare(m_verticalPadding, value))
        return;
    m_verticalPadding = value;
    emit verticalPaddingChanged();
    m_viewportTimer.start();
}

void TextDocumentItem::setInvertColors(bool value)
{
    if (m_invertColors == value)
        return;
    m_invertColors = value;
    emit invertColorsChanged();
    m_viewportTimer.start();
}

QQuickItem *TextDocumentItem::viewportItem() const
{
    return m_viewportItem;
}

void TextDocumentItem::updateSize()
{
    if (m_document == nullptr) {
        setSize(QSizeF(0, 0));
        m_viewportItem->setVisible(false);
        return;
    }

    // The text width is taken once: later width changes do not re-flow the document.
    // A fresh document's width is -1 (unset): it is taken too, or nothing would show.
    if (m_document->textWidth() <= 0 || qFuzzyIsNull(m_document->textWidth()))
        m_document->setTextWidth(width());

    // Rounded up so that the last line is not cut: 100.3 units at scale 1.5 are 150.45, giving
    // 151.
    setHeight(std::ceil(m_document->documentLayout()->documentSize().height() * m_documentScale));
    // Called even if the height stayed the same, since the text may have changed. It follows
    // setHeight because it uses height() when there is no flickable.
    updateViewport();
}

void TextDocumentItem::updateViewport()
{
    if (m_document == nullptr) {
        m_viewportItem->setVisible(false);
        return;
    }

    const double s = m_documentScale;
    const double p = m_verticalPadding;
    const double contentY
        = m_flickable != nullptr ? m_flickable->property("contentY").toDouble() : 0.0;
    // The band is capped at 4000 logical pixels in either direction.
    const double limit = 4000.0 / s;
    const double visible = m_flickable != nullptr ? m_flickable->height() + p : height();

    // The band in document units. With contentY 300, padding 20, a view 600 high and scale 2, it
    // starts at 280 / 2 = 140 and is 620 / 2 = 310 high.
    const QRectF region(0, (contentY - p) / s, qMin(m_document->textWidth(), limit),
        qMin(visible, limit) / s);
    if (region.isEmpty()) {
        m_viewportItem->setVisible(false);
        return;
    }

    const qreal dpr = window() != nullptr ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSizeF logicalSize(s * region.width(), s * region.height());
    // Allocated in device pixels: 800 by 620 logical at ratio 2 makes 1600 by 1240. Setting the
    // ratio on the image lets the painter below keep working in logical units.
    QImage image((logicalSize * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    // A new QImage holds uninitialised memory.
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is handed on.
        QPainter painter(&image);
        painter.scale(s, s);
        // Applied after the scale, so the shift is in document units and brings the top of the
        // band to the top of the image.
        painter.translate(0, -region.top());
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        QAbstractTextDocumentLayout::PaintContext context;
        // −1 draws no text cursor; the clip lets the layout skip text outside the band.
        context.cursorPosition = -1;
        context.clip = region;
        m_document->documentLayout()->draw(&painter, context);
    }

    m_viewportItem->setImage(image);
    // Centred when narrower than the item: 800 in 1000 gives x 100; a wider band starts at 0. The
    // y is the band's top in scaled units, so the text keeps its place as the band moves.
    m_viewportItem->setPosition(
        QPointF(qMax(0.0, (width() - logicalSize.width()) * 0.5), contentY - p));
    m_viewportItem->setSize(logicalSize);
    m_viewportItem->setVisible(true);
}

TextDocumentViewportItem::TextDocumentViewportItem(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(QQuickItem::ItemHasContents, true);
}

TextDocumentViewportItem::~TextDocumentViewportItem() = default;

void TextDocumentViewportItem::setImage(const QImage &image)
{
    m_image = image;
    m_imageChanged = true;
    update();
}

// Qt calls this while the GUI thread is blocked, hence no lock around m_image.
QSGNode *TextDocumentViewportItem::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGImageNode *>(oldNode);
    if (m_image.isNull() || width() <= 0 || height() <= 0 || window() == nullptr) {
        delete node;
        return nullptr;
    }
    if (node == nullptr) {
        node = window()->createImageNode();
        // The node deletes its texture when it gets another or is destroyed; otherwise each new
        // image would leak the last one.
        node->setOwnsTexture(true);
        // A new node has no texture, even if the image was uploaded to an earlier node.
        m_imageChanged = true;
    }
    if (m_imageChanged) {
        node->setTexture(window()->createTextureFromImage(m_image));
        m_imageChanged = false;
    }
    // Set on each call, so a new size or smoothing setting takes effect without another upload.
    node->setFiltering(smooth() ? QSGTexture::Linear : QSGTexture::Nearest);
    node->setRect(boundingRect());
    return node;
}
