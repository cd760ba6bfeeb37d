#pragma once

#include <QAbstractTextDocumentLayout>
#include <QHash>
#include <QObject>
#include <QTextFormat>

class QPainter;
class QTextDocument;

// Paints the inline objects of a print layout that are not text of their
// paragraph: the scene number and scene-type icon in the left margin beside a
// scene heading, and the "(MORE)"/"(CONT'D)" markers beside dialogue. Each is
// an object replacement character with a char format of object type
// ObjectType; it takes no width and the height of the text above the baseline.
// At most one handler per document, a child of the document. GUI thread only.
class ScreenplayTextObjectInterface : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    enum { ObjectType = QTextFormat::UserObject + 1 };

    // Char format properties of an object.
    enum Property {
        KindProperty = QTextFormat::UserProperty + 1,
        DataProperty = QTextFormat::UserProperty + 2,
        // The scene number once more, as text. A document finds a format
        // among its formats by hash, and Qt hashes a list by its length
        // only: without this every scene number's format would be compared
        // with those of all numbers before it.
        NumberKeyProperty = QTextFormat::UserProperty + 3
    };

    // KindProperty values. DataProperty holds: a QVariantList whose first item
    // is the number text (SceneNumber); the marker text (MoreMarker,
    // ContdMarker); the Scene::Type as int (SceneIcon).
    enum Kind { SceneNumber = 0, MoreMarker = 1, ContdMarker = 2, SceneIcon = 3 };

    explicit ScreenplayTextObjectInterface(QObject *parent = nullptr);
    ~ScreenplayTextObjectInterface() override;

    // The document's handler, created as its child when it has none, and
    // registered with its layout for ObjectType.
    static ScreenplayTextObjectInterface *install(QTextDocument *document);

    // QTextObjectInterface
    QSizeF intrinsicSize(QTextDocument *doc, int posInDocument, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *doc, int posInDocument,
        const QTextFormat &format) override;

    // Draws text with its bottom-left at rect's bottom-left; on a PDF engine
    // the text is scaled from the layout resolution to the device's.
    static void drawText(QPainter *painter, const QRectF &rect, const QString &text);

private:
    void drawSceneNumber(
        QPainter *painter, const QRectF &rect, QTextDocument *doc, const QTextFormat &format);
    void drawMarker(
        QPainter *painter, const QRectF &rect, QTextDocument *doc, const QTextFormat &format);
    void drawSceneIcon(
        QPainter *painter, const QRectF &rect, QTextDocument *doc, const QTextFormat &format);

    // Object heights by font (families and point size).
    QHash<QString, QSizeF> m_sizes;
};
