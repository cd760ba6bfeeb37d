#pragma once

#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QTextDocument>
#include <QTimer>

class TextDocumentViewportItem;

// Shows a QTextDocument inside a Flickable without painting all of it: the
// item takes the height of the scaled document, so that the Flickable can
// scroll over it, and renders only the band the Flickable shows into a child
// item. A document parented to this item is owned by it; document and
// flickable are guarded, so one destroyed elsewhere reads as null. Changes
// of one event-loop turn cost one re-layout of the size and one render.
class TextDocumentItem : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit TextDocumentItem(QQuickItem *parent = nullptr);
    ~TextDocumentItem() override;

    Q_PROPERTY(QTextDocument *document READ document WRITE setDocument NOTIFY documentChanged)
    void setDocument(QTextDocument *value);
    QTextDocument *document() const { return m_document; }

    // Within [0.1, 20].
    Q_PROPERTY(double documentScale READ documentScale WRITE setDocumentScale NOTIFY
            documentScaleChanged)
    void setDocumentScale(double value);
    double documentScale() const { return m_documentScale; }

    Q_PROPERTY(QQuickItem *flickable READ flickable WRITE setFlickable NOTIFY flickableChanged)
    void setFlickable(QQuickItem *value);
    QQuickItem *flickable() const { return m_flickable; }

    Q_PROPERTY(double verticalPadding READ verticalPadding WRITE setVerticalPadding NOTIFY
            verticalPaddingChanged)
    void setVerticalPadding(double value);
    double verticalPadding() const { return m_verticalPadding; }

    // Stored for the views; the rendering does not read it.
    Q_PROPERTY(bool invertColors READ invertColors WRITE setInvertColors NOTIFY
            invertColorsChanged)
    void setInvertColors(bool value);
    bool invertColors() const { return m_invertColors; }

    // The child that shows the rendered band.
    QQuickItem *viewportItem() const;

signals:
    void documentChanged();
    void documentScaleChanged();
    void flickableChanged();
    void verticalPaddingChanged();
    void invertColorsChanged();

private:
    void updateSize();
    void updateViewport();

    QPointer<QTextDocument> m_document;
    double m_documentScale = 1;
    QPointer<QQuickItem> m_flickable;
    double m_verticalPadding = 0;
    bool m_invertColors = false;
    QTimer m_sizeTimer;
    QTimer m_viewportTimer;
    TextDocumentViewportItem *m_viewportItem = nullptr;
    QList<QMetaObject::Connection> m_documentConnections;
    QList<QMetaObject::Connection> m_flickableConnections;
};

// The child of a TextDocumentItem that shows the rendered band at (0, 0), one texture
// per band: the band is drawn once, not again into a painted item's own surface.
class TextDocumentViewportItem : public QQuickItem
{
public:
    explicit TextDocumentViewportItem(QQuickItem *parent = nullptr);
    ~TextDocumentViewportItem() override;

    void setImage(const QImage &image);
    QImage image() const { return m_image; }

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;

private:
    QImage m_image;
    bool m_imageChanged = false;
};
