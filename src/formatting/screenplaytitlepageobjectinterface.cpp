/*
 * Puts a whole title page into a text document as one inline object that fills the page's text
 * area. insertTitlePage() registers the handler and inserts the object, whose char format carries
 * the screenplay and the centering choice. The layout then asks intrinsicSize() for the space and
 * drawObject() for the painting. Each drawing builds a temporary graphics scene from the
 * screenplay's current values, stacking cover photo, title block, logline and contact block, and
 * renders it into the object's rectangle. The positions depend on each other: the title goes below
 * the photo, and the logline takes the space left between title and contact block.
 */
#include "formatting/screenplaytitlepageobjectinterface.h"

#include "formatting/formatteddocument.h"
#include "formatting/formattingsettings.h"
#include "formatting/graphicsimagerectitem.h"
#include "languages/languageengine.h"
#include "model/screenplay/screenplay.h"

#include <QDateTime>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

namespace {

// Text taken from the screenplay goes through here before it is joined to the markup; fixed labels
// such as "Written By" are added as they are.
QString html(const QString &text)
{
    return LanguageEngine::formattedInHtml(text);
}

// The scene takes ownership of the item, so the returned pointer is good only while the scene
// lives. The text width is set here so that the caller can read the wrapped height from
// boundingRect() at once.
QGraphicsTextItem *addTextItem(
    QGraphicsScene *scene, const QFont &font, qreal width, const QString &htmlText)
{
    auto *item = new QGraphicsTextItem;
    item->setFont(font);
    item->setDefaultTextColor(Qt::black);
    item->setTextWidth(width);
    item->setHtml(htmlText);
    scene->addItem(item);
    return item;
}

} // namespace

ScreenplayTitlePageObjectInterface::ScreenplayTitlePageObjectInterface(QObject *parent)
    : QObject(parent)
{
}

ScreenplayTitlePageObjectInterface::~ScreenplayTitlePageObjectInterface() = default;

ScreenplayTitlePageObjectInterface *ScreenplayTitlePageObjectInterface::install(
    QTextDocument *document)
{
    if (document == nullptr)
        return nullptr;
    auto *handler = document->findChild<ScreenplayTitlePageObjectInterface *>(
        QString(), Qt::FindDirectChildrenOnly);
    if (handler == nullptr)
        handler = new ScreenplayTitlePageObjectInterface(document);
    // Done on each call, also for a handler found above, because a layout set on the document
    // later starts without it.
    document->documentLayout()->registerHandler(ObjectType, handler);
    return handler;
}

// Replaces the format of the cursor's current block with one that breaks the page after it, so
// what follows starts on a new page. The char format holds the screenplay as a plain pointer and
// takes no ownership: the screenplay must outlive every drawing of the document. Its texts are
// read when drawn, so later edits show up without inserting the page again.
void ScreenplayTitlePageObjectInterface::insertTitlePage(
    QTextCursor &cursor, Screenplay *screenplay, bool centered)
{
    install(cursor.document());
    QTextBlockFormat pageFormat;
    pageFormat.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysAfter);
    cursor.setBlockFormat(pageFormat);

    QTextCharFormat titleFormat;
    titleFormat.setObjectType(ObjectType);
    titleFormat.setProperty(ScreenplayProperty, QVariant::fromValue<QObject *>(screenplay));
    titleFormat.setProperty(CenteredProperty, centered);
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), titleFormat);
}

QString ScreenplayTitlePageObjectInterface::titleBlockHtml(const Screenplay *screenplay)
{
    if (screenplay == nullptr)
        return QString();

    QString title = screenplay->title();
    if (title.isEmpty())
        title = QStringLiteral("Untitled Screenplay");

    // Each optional part below brings its own leading line breaks, so a missing one leaves no gap.
    // With only a title and an author, the title is followed by one blank line, "Written By" and
    // the name.
    QString text = QStringLiteral("<center><font size=\"+2\"><strong>") + html(title)
        + QStringLiteral("</strong></font>");
    if (const QString subtitle = screenplay->subtitle(); !subtitle.isEmpty())
        text += QStringLiteral("<br/>") + html(subtitle);
    if (const QString author = screenplay->author(); !author.isEmpty())
        text += QStringLiteral("<br/><br/>Written By<br/>") + html(author);
    if (const QString basedOn = screenplay->basedOn(); !basedOn.isEmpty())
        text += QStringLiteral("<br/><br/>") + html(basedOn);
    if (const QString version = screenplay->version(); !version.isEmpty())
        text += QStringLiteral("<br/><br/>") + html(version);
    // Off unless set. The time is taken whenever the HTML is built, which is at each drawing, so
    // two drawings of the same document can show different times.
    if (FormattingSettings::value(QStringLiteral("TitlePage/includeTimestamp"), false).toBool())
        text += QStringLiteral("<br/><br/><font size=\"-1\">Generated on ")
            + QDateTime::currentDateTime().toString(Qt::TextDate) + QStringLiteral("</font>");
    text += QStringLiteral("</center>");
    return text;
}

QString ScreenplayTitlePageObjectInterface::contactBlockHtml(const Screenplay *screenplay)
{
    if (screenplay == nullptr)
        return QString();

    QStringList lines;
    for (const QString &entry : { screenplay->contact(), screenplay->address(),
             screenplay->phoneNumber(), screenplay->email(), screenplay->website() }) {
        if (!entry.isEmpty())
            lines << html(entry);
    }
    // The heading is added only when at least one entry is left. An empty result tells
    // drawObject() to create no contact item, which lets the logline use the space down to the
    // bottom.
    if (lines.isEmpty())
        return QString();
    lines.prepend(QStringLiteral("Contact:"));
    return lines.join(QStringLiteral("<br/>"));
}

// Turns each non-empty line into a paragraph and labels the first. "A", a blank line and "B" give
// two paragraphs, with "Logline:" before A only; a text of nothing but newlines gives an empty
// string.
QString ScreenplayTitlePageObjectInterface::loglineHtml(const QString &logline)
{
    const QStringList lines = logline.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QString text;
    for (int i = 0; i < lines.size(); ++i) {
        text += QStringLiteral("<p>");
        if (i == 0)
            text += QStringLiteral("<strong>Logline:</strong> ");
        text += html(lines.at(i)) + QStringLiteral("</p>");
    }
    return text;
}

// The page less the root frame's margins: a page of 600 by 800 with margins of 50 all round gives
// 500 by 700. Filling the text area leaves no room for other lines on that page.
QSizeF ScreenplayTitlePageObjectInterface::intrinsicSize(
    QTextDocument *doc, int posInDocument, const QTextFormat &format)
{
    Q_UNUSED(posInDocument)
    Q_UNUSED(format)
    if (doc == nullptr)
        return QSizeF();
    const QTextFrameFormat rootFormat = doc->rootFrame()->frameFormat();
    const QSizeF pageSize = doc->pageSize();
    return QSizeF(pageSize.width() - rootFormat.leftMargin() - rootFormat.rightMargin(),
        pageSize.height() - rootFormat.topMargin() - rootFormat.bottomMargin());
}

void ScreenplayTitlePageObjectInterface::drawObject(QPainter *painter, const QRectF &rect,
    QTextDocument *doc, int posInDocument, const QTextFormat &format)
{
    Q_UNUSED(posInDocument)
    if (painter == nullptr || doc == nullptr)
        return;

    auto *screenplay
        = qobject_cast<Screenplay *>(format.property(ScreenplayProperty).value<QObject *>());
    if (screenplay == nullptr)
        return;

    QRectF target = rect;
    if (format.boolProperty(CenteredProperty)) {
        const QTextFrameFormat rootFormat = doc->rootFrame()->frameFormat();
        // Shares the two side margins equally and keeps the width. With margins of 100 left and 50
        // right the page content starts at 75, leaving 75 on both sides.
        target.moveLeft((rootFormat.leftMargin() + rootFormat.rightMargin()) * 0.5);
    }

    const QRectF sceneRect(0, 0, target.width(), target.height());
    // Lives for this call only and deletes its items on return. Its coordinates start at 0, 0 in
    // the top-left corner of the text area, not of the page.
    QGraphicsScene scene;
    scene.setSceneRect(sceneRect);

    Screenplay *photoSource = screenplay;
    // Only the photo and its size setting come from the other screenplay; all texts still come
    // from the one in the format. Without a document screenplay the photo source stays as it was.
    if (screenplay->property("#useDocumentScreenplayForCoverPagePhoto").toBool()) {
        if (Screenplay *documentScreenplay = FormattedDocument::instance()->screenplay())
            photoSource = documentScreenplay;
    }

    const QFont font = doc->defaultFont();

    // Cover photo, in the upper half.
    bool hasPhoto = false;
    qreal photoBottom = 0;
    if (const QString photoPath = photoSource->coverPagePhoto(); !photoPath.isEmpty()) {
        const QImage image(photoPath);
        QRectF available = sceneRect;
        available.setBottom(sceneRect.center().y());
        // Fits the photo into the upper half first, then applies the size setting to the result.
        // In an area of 450 by 700 an image of 1000 by 500 fits as 450 by 225; at medium size it
        // becomes 225 by 112.5 and starts at x = 112.5, centered.
        QSizeF size = QSizeF(image.size()).scaled(available.size(), Qt::KeepAspectRatio);
        switch (photoSource->coverPagePhotoSize()) {
        case Screenplay::SmallCoverPhoto:
            size *= 0.25;
            break;
        case Screenplay::MediumCoverPhoto:
            size *= 0.5;
            break;
        default:
            break;
        }
        QRectF photoRect(QPointF(0, 0), size);
        photoRect.moveLeft(available.center().x() - size.width() * 0.5);
        photoRect.moveTop(available.top());

        auto *photoItem = new GraphicsImageRectItem;
        photoItem->setRect(photoRect);
        photoItem->setImage(image);
        scene.addItem(photoItem);
        hasPhoto = true;
        photoBottom = photoRect.bottom();
    }

    // Title block.
    QGraphicsTextItem *titleItem
        = addTextItem(&scene, font, sceneRect.width(), titleBlockHtml(screenplay));
    const QRectF titleBox = titleItem->boundingRect();
    // Leaves a twentieth of the height below the photo: 35 in an area 700 high. Without a photo
    // the title block is centered both ways.
    if (hasPhoto)
        titleItem->setPos(0, photoBottom + 0.05 * sceneRect.height());
    else
        titleItem->setPos((sceneRect.width() - titleBox.width()) * 0.5,
            (sceneRect.height() - titleBox.height()) * 0.5);

    // Contact block, bottom-left.
    QGraphicsTextItem *contactItem = nullptr;
    if (const QString contact = contactBlockHtml(screenplay); !contact.isEmpty()) {
        contactItem = addTextItem(&scene, font, sceneRect.width(), contact);
        contactItem->setPos(0, sceneRect.bottom() - contactItem->boundingRect().height());
    }

    // Logline box between the two.
    const QString logline = screenplay->logline();
    // The logline needs both a text and the property set on the document. Title and contact block
    // must be in place by now, since their positions bound the free space.
    if (!logline.isEmpty() && doc->property("#includeLoglineInTitlePage").toBool()) {
        const qreal top = titleItem->pos().y() + titleBox.height();
        const qreal bottom = contactItem != nullptr ? contactItem->pos().y() : sceneRect.bottom();
        const qreal gap = (bottom - top) * 0.1;

        // A tenth of the free space is left clear above and below. Between 300 and 600 the gap is
        // 30, so the box is 240 high and, centered on 450, runs from 330 to 570.
        QRectF box(0, 0, 0.9 * sceneRect.width(), (bottom - gap) - (top + gap));
        box.moveCenter(QPointF(sceneRect.center().x(), (top + bottom) * 0.5));

        auto *boxItem = new QGraphicsRectItem;
        boxItem->setPen(Qt::NoPen);
        boxItem->setBrush(Qt::NoBrush);
        boxItem->setOpacity(0.1);
        // A logline too long for the free space is cut off at the box instead of running into the
        // contact block. The next flag keeps the box's low opacity from fading the text inside it.
        boxItem->setFlag(QGraphicsItem::ItemClipsChildrenToShape, true);
        boxItem->setFlag(QGraphicsItem::ItemDoesntPropagateOpacityToChildren, true);
        scene.addItem(boxItem);

        QFont loglineFont = font;
        loglineFont.setPointSize(font.pointSize() - 2);
        auto *loglineItem = new QGraphicsTextItem(boxItem);
        loglineItem->setFont(loglineFont);
        loglineItem->setDefaultTextColor(Qt::black);
        loglineItem->setTextWidth(0.9 * sceneRect.width());
        loglineItem->setPos(0, 0);
        loglineItem->setHtml(loglineHtml(logline));
        QTextCursor cursor(loglineItem->document());
        // Justifies every paragraph. This has to follow setHtml(), which replaces the document's
        // content, and merging changes the alignment alone.
        for (QTextBlock block = loglineItem->document()->begin(); block.isValid();
             block = block.next()) {
            cursor.setPosition(block.position());
            QTextBlockFormat blockFormat;
            blockFormat.setAlignment(Qt::AlignJustify);
            cursor.mergeBlockFormat(blockFormat);
        }

        // A short logline shrinks the box from below and its top stays put: text 100 high in the
        // example above gives 330 to 430. The text is a child at 0, 0, so placing the box places
        // the text.
        box.setHeight(qMin(box.height(), loglineItem->boundingRect().height()));
        boxItem->setRect(QRectF(QPointF(0, 0), box.size()));
        boxItem->setPos(box.topLeft());
    }

    // Source and target have the same size, so the scene is moved into place without being
    // stretched.
    scene.render(painter, target, sceneRect, Qt::IgnoreAspectRatio);
}

#include "moc_screenplaytitlepageobjectinterface.cpp"
