#pragma once

#include "core/execlatertimer.h"
#include "editing/textfragment.h"
#include "model/screenplay/sceneelement.h"

#include <QObject>
#include <QPointer>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextLayout>

class SceneDocumentBinder;
class SceneDocumentBlockUserData;

// Number of blanks a block's text starts with. Paragraphs store their text
// trimmed, so positions in a paragraph's text are shifted by these in its block.
inline int leadingBlankCount(const QString &text)
{
    int count = 0;
    while (count < text.length() && text.at(count).isSpace())
        ++count;
    return count;
}

// Whether the open document is read-only: then no edit of the text document may reach the
// scene, whichever way it comes (typing, a new paragraph, a paste, a command).
bool sceneDocumentIsReadOnly();

// Writes a block's text and character formats to its paragraph. The paragraph keeps its text
// trimmed, so the block's format ranges are shifted by the blanks it starts with and clipped to
// the trimmed text.
void writeBlockToParagraph(const QTextBlock &block, SceneElement *element);

// Format ranges of text as its paragraph keeps them: shifted by the blanks text starts with
// and clipped to the trimmed text.
QList<QTextLayout::FormatRange> trimmedTextRanges(
    const QString &text, const QList<QTextLayout::FormatRange> &ranges);

// A paste of more paragraphs than this is built this many at a time and reports its progress
// in between.
constexpr int pasteStepParagraphs = 2048;
// The parts of a long paste's progress: the paragraphs built, then the document's text laid
// out, then its formats and highlights.
constexpr qreal pasteBuildShare = 0.2;
constexpr qreal pasteTextShare = 0.4;

// One paragraph to paste: its text, type, alignment (Qt::Alignment), character formats
// within the text, and whether its cue starts a dual dialogue.
struct PasteRecord
{
    QString text;
    SceneElement::Type type = SceneElement::Action;
    int alignment = 0;
    QList<QTextLayout::FormatRange> formats;
    bool dualDialogue = false;
};

// A stretch of one block, in document positions [start, end).
struct BlockRange
{
    int start = 0;
    int end = 0;
    QTextBlock block;
};

// The word at one document position: a cursor selecting it (nothing when the
// position is in no word), its block's data, the first spelling mistake of
// the paragraph that overlaps it and its character format.
struct WordCursor
{
    QTextCursor cursor;
    SceneDocumentBlockUserData *userData = nullptr;
    TextFragment fragment;
    QTextCharFormat charFormat;

    bool isMisspelled() const { return fragment.start() >= 0 && fragment.length() > 0; }
};

// Swallows key presses, key releases and shortcuts application-wide while it
// lives, so that no keystroke lands in a paragraph that is being rewritten.
class BlockKeyStrokes : public QObject
{
public:
    BlockKeyStrokes();
    ~BlockKeyStrokes() override;

    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Puts the cursor back into a block whose format was just set again, once the
// event loop has run (the editor moves its cursor when the layout changes).
// A child of the block's document; deletes itself after it fired, or when
// its binder or block is gone. A rebuild of the document before it fires
// leaves it nothing to do: the block may then stand for another paragraph,
// and the rebuild has put the cursor back itself. A cursor the writer moved
// meanwhile stays where it went.
class ForceCursorPositionHack : public QObject
{
public:
    ForceCursorPositionHack(
        const QTextBlock &block, int relativePosition, SceneDocumentBinder *binder);
    ~ForceCursorPositionHack() override;

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    QTextBlock m_block;
    int m_relativePosition = 0;
    ExecLaterTimer m_timer { QStringLiteral("ForceCursorPositionHack.m_timer") };
    QPointer<SceneDocumentBinder> m_binder;
    int m_documentLoadCount = 0;
    int m_cursorPosition = -1;
};

// Restores the binder's cursor state when it goes out of scope.
class RestoreCursorStateOnExit
{
public:
    explicit RestoreCursorStateOnExit(SceneDocumentBinder *binder);
    ~RestoreCursorStateOnExit();
    RestoreCursorStateOnExit(const RestoreCursorStateOnExit &) = delete;
    RestoreCursorStateOnExit &operator=(const RestoreCursorStateOnExit &) = delete;

private:
    SceneDocumentBinder *m_binder = nullptr;
};
