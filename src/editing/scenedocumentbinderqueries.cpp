// Read-only questions about the selection, the cursor's word and link, and
// line navigation.

#include "editing/scenedocumentbinder.h"

#include "editing/scenedocumentblockuserdata.h"
#include "formatting/sceneelementformat.h"
#include "formatting/screenplayformat.h"

#include <QAbstractTextDocumentLayout>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// The address has to match too, so that two links standing side by side are not taken for one.
bool isLinkTo(const QTextCharFormat &format, const QString &href)
{
    return format.isAnchor() && format.anchorHref() == href;
}

} // namespace

QString SceneDocumentBinder::selectedText() const
{
    QTextDocument *doc = document();
    if (doc == nullptr || m_selectionStartPosition < 0
        || m_selectionStartPosition >= m_selectionEndPosition)
        return QString();
    // The stored selection can reach past the end after the text has shrunk, so both ends are held
    // to the last position a cursor can take.
    const int end = doc->characterCount() - 1;
    QTextCursor cursor(doc);
    cursor.setPosition(qMin(m_selectionStartPosition, end));
    cursor.setPosition(qMin(m_selectionEndPosition, end), QTextCursor::KeepAnchor);
    // Qt separates the paragraphs in this text with U+2029, not with a newline.
    return cursor.selectedText();
}

int SceneDocumentBinder::selectedBlockCount() const
{
    QTextDocument *doc = document();
    if (doc == nullptr || m_selectionStartPosition < 0
        || m_selectionStartPosition >= m_selectionEndPosition)
        return 0;
    QTextCursor cursor(doc);
    // The first block is counted on its own. The cursor goes to its end, so the test below can
    // tell whether the selection stays short of it.
    cursor.setPosition(qMin(m_selectionStartPosition, doc->characterCount() - 1));
    cursor.movePosition(QTextCursor::EndOfBlock);
    // A selection inside one paragraph reaches into no other.
    if (m_selectionEndPosition < cursor.position())
        return 0;
    // A block that starts exactly where the selection ends is not counted: with blocks at 0, 10
    // and 20, a selection from 3 to 20 gives 2.
    int count = 1;
    for (QTextBlock block = cursor.block().next();
         block.isValid() && block.position() < m_selectionEndPosition; block = block.next())
        ++count;
    return count;
}

QList<SceneElement *> SceneDocumentBinder::selectedElements() const
{
    QList<SceneElement *> elements;
    QTextDocument *doc = document();
    if (doc == nullptr || m_selectionStartPosition < 0
        || m_selectionEndPosition < m_selectionStartPosition)
        return elements;
    // Here a block that starts right at the selection's end is included, unlike in
    // selectedBlockCount. Start and end may also be equal, which yields the paragraph they lie in.
    for (QTextBlock block = doc->findBlock(m_selectionStartPosition);
         block.isValid() && block.position() <= m_selectionEndPosition; block = block.next()) {
        // Blocks without a paragraph, such as those beside dual-dialogue tables, are passed over.
        if (const SceneDocumentBlockUserData *data = SceneDocumentBlockUserData::get(block))
            elements.append(data->sceneElement);
    }
    return elements;
}

QString SceneDocumentBinder::wordUnderCursor() const
{
    if (m_cursorPosition < 0 || m_textDocument.isNull())
        return QString();
    QTextDocument *doc = m_textDocument->textDocument();
    QTextCursor cursor(doc);
    cursor.setPosition(qMin(m_cursorPosition, doc->characterCount() - 1));
    cursor.select(QTextCursor::WordUnderCursor);
    return cursor.selectedText();
}

QString SceneDocumentBinder::hyperlinkUnderCursor() const
{
    if (m_cursorPosition < 0 || m_textDocument.isNull())
        return QString();
    QTextDocument *doc = m_textDocument->textDocument();
    QTextCursor cursor(doc);
    cursor.setPosition(qMin(m_cursorPosition, doc->characterCount() - 1));
    // charFormat() describes the character before the cursor, or the one after it at the start of
    // a block. A cursor right behind a link therefore still counts as being in it.
    const QTextCharFormat format = cursor.charFormat();
    return format.isAnchor() ? format.anchorHref() : QString();
}

int SceneDocumentBinder::hyperlinkUnderCursorEndPosition() const
{
    const QString href = hyperlinkUnderCursor();
    if (href.isEmpty())
        return -1;
    QTextCursor cursor(m_textDocument->textDocument());
    cursor.setPosition(m_cursorPosition);
    // Steps right until the character just passed is outside the link, then takes one step back.
    // For a link on characters 5 to 9 and the cursor at 7, it stops at 11 and returns 10.
    while (cursor.movePosition(QTextCursor::Right)) {
        if (!isLinkTo(cursor.charFormat(), href)) {
            cursor.movePosition(QTextCursor::Left);
            break;
        }
    }
    return cursor.position();
}

int SceneDocumentBinder::hyperlinkUnderCursorStartPosition() const
{
    const QString href = hyperlinkUnderCursor();
    if (href.isEmpty())
        return -1;
    QTextCursor cursor(m_textDocument->textDocument());
    cursor.setPosition(m_cursorPosition);
    // A link that starts its paragraph starts at the block, not at the end
    // of the paragraph before.
    if (cursor.atBlockStart())
        return cursor.position();
    cursor.movePosition(QTextCursor::Left);
    // Goes left while the character before the cursor still belongs to the link: from 7, with a
    // link on characters 5 to 9, it stops at 5. The block start is a limit too, so the search does
    // not run into the paragraph before.
    while (isLinkTo(cursor.charFormat(), href) && !cursor.atBlockStart()
        && cursor.movePosition(QTextCursor::Left)) { }
    return cursor.position();
}

bool SceneDocumentBinder::canGoUp()
{
    return canMoveCursor(QTextCursor::Up);
}

bool SceneDocumentBinder::canGoDown()
{
    return canMoveCursor(QTextCursor::Down);
}

bool SceneDocumentBinder::canMoveCursor(QTextCursor::MoveOperation operation) const
{
    QTextDocument *doc = document();
    if (m_cursorPosition < 0 || doc == nullptr)
        return false;
    // The move is tried on a separate cursor, and whether it succeeded is the answer. The editor's
    // own cursor is not touched.
    QTextCursor cursor(doc);
    const int position = qMin(m_cursorPosition, doc->characterCount() - 1);
    cursor.setPosition(position < 1 ? 0 : position);
    return cursor.movePosition(operation);
}

int SceneDocumentBinder::lastCursorPosition() const
{
    QTextDocument *doc = document();
    // Without a cursor the result is 0, not the end of the text.
    if (m_cursorPosition < 0 || doc == nullptr)
        return 0;
    return doc->characterCount() - 1;
}

int SceneDocumentBinder::cursorPositionAtBlock(int blockNumber) const
{
    QTextDocument *doc = document();
    if (doc == nullptr)
        return -1;
    const QTextBlock block = doc->findBlockByNumber(blockNumber);
    if (!block.isValid())
        return -1;
    // The block's length includes its separator, so this is the place after its last character. It
    // is the answer unless the cursor is already in the block, in which case it keeps its place.
    const int last = block.position() + block.length() - 1;
    if (m_cursorPosition >= block.position() && m_cursorPosition <= last)
        return m_cursorPosition;
    return last;
}

int SceneDocumentBinder::currentBlockPosition() const
{
    QTextDocument *doc = document();
    if (doc == nullptr)
        return -1;
    // Having no cursor is treated as position 0, which gives the first block.
    return doc->findBlock(qMax(0, m_cursorPosition)).position();
}

QRectF SceneDocumentBinder::sceneElementBoundingRect(SceneElement *sceneElement) const
{
    QTextDocument *doc = document();
    const QTextBlock block = blockForElement(sceneElement);
    if (doc == nullptr || !block.isValid())
        return QRectF();
    QRectF rect = doc->documentLayout()->blockBoundingRect(block);
    if (!m_screenplayFormat.isNull()) {
        // The margin is a fraction of the text width: 0.2 of a width of 600 at a pixel ratio of 1
        // moves the rectangle 120 to the right. moveLeft keeps its size, so the right edge moves
        // along.
        const qreal leftMargin = m_screenplayFormat->elementFormat(sceneElement->type())->leftMargin();
        rect.moveLeft(rect.left() + doc->textWidth() * leftMargin
            * m_screenplayFormat->devicePixelRatio());
    }
    return rect;
}
