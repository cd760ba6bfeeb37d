/*
 * Mirrors the document and cursor position of a text edit and tries out cursor moves on that
 * document. Attaching copies both once, then a signal connection keeps the position current. The
 * questions are answered with temporary QTextCursor objects, so the edit's own cursor stays where
 * it is.
 */
#include "core/textdocument.h"

#include <QQuickItem>
#include <QQuickTextDocument>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

TextDocument::TextDocument(QObject *parent)
    : QObject(parent)
{
}

TextDocument::~TextDocument() = default;

TextDocument *TextDocument::qmlAttachedProperties(QObject *object)
{
    auto *attached = new TextDocument(object);
    // Qt Quick's text edit class is not in the public headers, hence the check by class name and
    // the access through property names and a string-based connect.
    if (object == nullptr || !object->inherits("QQuickTextEdit"))
        return attached;

    attached->m_textEdit = qobject_cast<QQuickItem *>(object);
    attached->setQuickTextDocument(
        object->property("textDocument").value<QQuickTextDocument *>());
    attached->setCursorPosition(object->property("cursorPosition").toInt());
    connect(object, SIGNAL(cursorPositionChanged()), attached,
        SLOT(updateCursorPositionFromQuickTextEditItem()));
    return attached;
}

void TextDocument::setQuickTextDocument(QQuickTextDocument *value)
{
    if (m_quickTextDocument.data() == value)
        return;
    m_quickTextDocument = value;
    emit quickTextDocumentChanged();
    if (value != nullptr)
        setDocument(value->textDocument());
}

void TextDocument::setDocument(QTextDocument *value)
{
    if (m_document.data() == value)
        return;
    m_document = value;
    emit documentChanged();
}

void TextDocument::setCursorPosition(int value)
{
    if (m_cursorPosition == value)
        return;
    m_cursorPosition = value;
    emit cursorPositionChanged();
}

// Connected by its name as text, so a rename must be made in SLOT() too.
void TextDocument::updateCursorPositionFromQuickTextEditItem()
{
    if (QQuickItem *edit = m_textEdit)
        setCursorPosition(edit->property("cursorPosition").toInt());
}

bool TextDocument::canMove(int operation)
{
    QTextDocument *document = m_document;
    if (document == nullptr || m_cursorPosition < 0)
        return true;
    QTextCursor cursor(document);
    // characterCount() includes the final paragraph separator: "abc" counts 4, so 3 is the last
    // valid position. The clamp covers a stored position left over from a longer text.
    cursor.setPosition(std::min(m_cursorPosition, document->characterCount() - 1));
    return cursor.movePosition(QTextCursor::MoveOperation(operation));
}

bool TextDocument::canGoUp()
{
    return canMove(QTextCursor::Up);
}

bool TextDocument::canGoDown()
{
    return canMove(QTextCursor::Down);
}

int TextDocument::lastCursorPosition()
{
    QTextDocument *document = m_document;
    if (document == nullptr)
        return 1;
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    return cursor.position();
}

#include "moc_textdocument.cpp"
