#pragma once

#include <QAbstractTextDocumentLayout>
#include <QObject>
#include <QTextFormat>

class QTextCursor;
class QTextDocument;
class Screenplay;

// Paints the title page of a print layout: one inline object (object type
// ObjectType) that fills the text area of the first page. The object's char
// format names the screenplay (ScreenplayProperty, a QObject*) and whether the
// page is centred on the paper (CenteredProperty). The page is composed as a
// graphics scene (cover photo, title block, logline box, contact block) and
// rendered into the object's rectangle. Every user text goes into the
// scene's HTML escaped. Keeps no state; a child of its document, registered
// with the document's layout. GUI thread only.
class ScreenplayTitlePageObjectInterface : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    enum { ObjectType = QTextFormat::UserObject + 2 };
    enum Property {
        ScreenplayProperty = QTextFormat::UserProperty + 10,
        CenteredProperty = QTextFormat::UserProperty + 11
    };

    explicit ScreenplayTitlePageObjectInterface(QObject *parent = nullptr);
    ~ScreenplayTitlePageObjectInterface() override;

    // The document's handler, created as its child when it has none, and
    // registered with its layout for ObjectType.
    static ScreenplayTitlePageObjectInterface *install(QTextDocument *document);

    // Installs the handler on the cursor's document and inserts the title page object at the
    // cursor, in a block that breaks the page after it.
    static void insertTitlePage(QTextCursor &cursor, Screenplay *screenplay, bool centered);

    // The HTML of the title block and of the contact block (empty when there is
    // nothing to contact) of a screenplay, user texts escaped.
    static QString titleBlockHtml(const Screenplay *screenplay);
    static QString contactBlockHtml(const Screenplay *screenplay);
    static QString loglineHtml(const QString &logline);

    // QTextObjectInterface
    QSizeF intrinsicSize(QTextDocument *doc, int posInDocument, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *doc, int posInDocument,
        const QTextFormat &format) override;
};
