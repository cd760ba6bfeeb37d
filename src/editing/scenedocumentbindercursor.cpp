// The editor's cursor: the current paragraph, position mapping, saved cursor
// states and the application event filter.

#include "editing/scenedocumentbinder.h"

#include "core/garbagecollector.h"
#include "editing/scenedocumentbinder_p.h"
#include "editing/scenedocumentblockuserdata.h"
#include "editing/textformat.h"
#include "model/screenplay/scenedualdialogue.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScopedValueRollback>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QTimerEvent>

namespace {

// "()" with nothing but white space between: what an empty parenthetical shows.
bool isEmptyBrackets(const QString &text)
{
    // White space outside the brackets is ignored as well, so " ( ) " counts as empty. The size
    // test keeps a lone bracket from matching and makes sure the length handed to mid() is not
    // negative.
    const QStringView trimmed = QStringView(text).trimmed();
    return trimmed.size() >= 2 && trimmed.startsWith(u'(') && trimmed.endsWith(u')')
        && trimmed.mid(1, trimmed.size() - 2).trimmed().isEmpty();
}

// Shared by both event filters below: the binder's uses it to postpone work, BlockKeyStrokes' to
// swallow the key. Shortcut events are included because a key bound to a shortcut may not arrive
// as a plain key press.
bool isBinderKeyStroke(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
        return true;
    default:
        return false;
    }
}

} // namespace

// Takes a new cursor position, where a negative value means the editor has no cursor. It remembers
// the old place, refreshes the current paragraph and text format, and then the completion hints
// and the event filter. Calls during a rebuild or a paste are dropped, so the position stays as it
// was until the next call.
void SceneDocumentBinder::setCursorPosition(int value)
{
    if (QCoreApplication::closingDown() || m_initializingDocument || m_pasteInProgress
        || value == m_cursorPosition)
        return;

    // This has to come before m_cursorPosition and m_currentElement are overwritten below. The
    // place is kept relative to its paragraph: with the block at 120 and the cursor at 133, it
    // stores 13, which still holds after a rebuild moves the block.
    if (value < 0 && m_cursorPosition >= 0 && m_currentElement != nullptr)
        m_cursorBeforeFocusLoss
            = { m_currentElement, relativeCursorPosition(m_currentElement, m_cursorPosition) };

    // updateCursorState compares this with the new position to learn the direction of the move. It
    // is valid during this turn of the event loop; afterwards it goes back to -1, meaning unknown.
    m_previousCursorPosition = m_cursorPosition;
    QTimer::singleShot(0, this, [this] { m_previousCursorPosition = -1; });

    {
        // While this is false, onTextFormatChanged returns at once. Loading the format found at
        // the cursor into m_textFormat would otherwise be written back to the document as if the
        // user had chosen it.
        const QScopedValueRollback<bool> quiet(m_acceptTextFormatChanges, false);
        QTextDocument *doc = document();
        if (m_textDocument.isNull() || doc == nullptr) {
            // Without a document the requested value is discarded, and the -1 also makes the code
            // below take the event filter off the application.
            m_cursorPosition = -1;
            m_textFormat->reset();
            emit cursorPositionChanged();
        } else {
            m_cursorPosition = value;
            if (!m_scene.isNull())
                m_scene->setCursorPosition(value);

            if (value < 0) {
                m_textFormat->reset();
                emit cursorPositionChanged();
                setCurrentElement(nullptr);
            } else if ((doc->isEmpty() || value > doc->characterCount())
                && m_initializeDocumentTimer.isActive()) {
                // A rebuild is pending and the position may belong to text that is not there yet.
                // The current paragraph is left alone, as a lookup now would find the wrong block
                // or none.
                m_textFormat->reset();
                emit cursorPositionChanged();
            } else {
                updateCursorState(value);
            }
        }
    }

    evaluateAutoCompleteHints();
    if (QCoreApplication *application = QCoreApplication::instance()) {
        // The filter sits on the application just while there is a cursor. Qt moves a filter that
        // is installed again to the front instead of adding a second one, so repeating this on
        // each move does not pile filters up.
        if (m_cursorPosition < 0)
            application->removeEventFilter(this);
        else
            application->installEventFilter(this);
    }
}

// Finds the paragraph behind the position and passes its word, format and spelling on. A block in
// state 2 has no paragraph, so there the cursor is sent on to a neighbour instead.
void SceneDocumentBinder::updateCursorState(int position)
{
    QTextDocument *doc = document();
    // Cleared first, because the early return and the path for blocks without a paragraph would
    // otherwise leave the last word's suggestions showing.
    setWordUnderCursorIsMisspelled(false);
    setSpellingSuggestions({});

    const WordCursor word = wordCursorAt(position);
    QTextCursor cursor = word.cursor;
    const QTextBlock block = cursor.block();

    if (block.isValid() && block.userState() != 2) {
        SceneDocumentBlockUserData *data = SceneDocumentBlockUserData::get(block);
        if (data == nullptr) {
            // A block newer than the last sync has no data yet. The sync creates its paragraph and
            // data, hence the second lookup. In a read-only document the sync does nothing and the
            // data stays null.
            syncSceneFromDocument(-1);
            data = SceneDocumentBlockUserData::get(block);
        }
        if (data == nullptr) {
            setCurrentElement(nullptr);
            m_textFormat->reset();
            if (!sceneDocumentIsReadOnly())
                qWarning("[%d] TextDocument has a block at %d that isnt backed by a SceneElement!!",
                    1071, position);
            emit cursorPositionChanged();
            return;
        }
        setCurrentElement(data->sceneElement);
        setWordUnderCursorIsMisspelled(word.isMisspelled());
        setSpellingSuggestions(spellingSuggestionsOf(word));
        if (m_selectionStartPosition >= 0 && m_selectionEndPosition > 0
            && m_selectionStartPosition != m_selectionEndPosition) {
            // characterCount() includes the closing paragraph separator, so the last position a
            // cursor can take is one less: "abc" counts 4 and allows 0 to 3. The stored selection
            // may be older than the text, and setPosition rejects positions out of range.
            const int end = doc->characterCount() - 1;
            cursor.setPosition(qBound(0, m_selectionStartPosition, end));
            cursor.setPosition(qBound(0, m_selectionEndPosition, end), QTextCursor::KeepAnchor);
        }
        m_textFormat->updateFromFormat(cursor.charFormat());
        emit cursorPositionChanged();
        return;
    }

    if (block.isValid()) {
        // Blocks beside dual-dialogue tables carry no paragraph: the cursor
        // moves on in the direction it was going.
        int target = position;
        // With no known previous position the move counts as forward.
        const bool forward = m_previousCursorPosition < 0 || m_previousCursorPosition < position;
        if (forward) {
            const QTextBlock next = block.next();
            const QTextBlock last = doc->lastBlock();
            target = next.isValid() ? next.position() : last.position() + last.length() - 1;
        } else {
            const QTextBlock previous = block.previous();
            // A block's length includes its separator, so a previous block at 40 with length 11
            // gives 50, the place after its last character.
            target = previous.isValid() ? previous.position() + previous.length() - 1 : 0;
        }
        // At the edge of the document there may be nowhere else to go, and then no request is
        // made. Otherwise it is deferred, since this code still runs inside a change of position.
        if (target != position)
            requestCursorPositionLater(target);
    }
    emit cursorPositionChanged();
    setCurrentElement(nullptr);
    m_textFormat->reset();
}

// Splits the selection into one range per block, in absolute positions and without the separators.
// Blocks at 0 (length 6) and 6 (length 10) with a selection from 3 to 9 give 3 to 5 and 6 to 9.
QList<BlockRange> SceneDocumentBinder::selectionBlockRanges() const
{
    QList<BlockRange> ranges;
    QTextDocument *doc = document();
    if (doc == nullptr || m_selectionStartPosition < 0)
        return ranges;
    QTextCursor cursor(doc);
    cursor.setPosition(qMin(m_selectionStartPosition, doc->characterCount() - 1));
    while (true) {
        const QTextBlock block = cursor.block();
        ranges.append({ qMax(block.position(), m_selectionStartPosition),
            qMin(m_selectionEndPosition, block.position() + block.length() - 1), block });
        // An empty last block gets no range: the cursor is at the document's end as soon as it
        // enters it, and there is no text to format.
        if (!cursor.movePosition(QTextCursor::NextBlock) || cursor.atEnd()
            || cursor.position() > m_selectionEndPosition)
            break;
    }
    return ranges;
}

// Asks the view to move its cursor once the current call chain has finished. The binder's own
// position does not change here.
void SceneDocumentBinder::requestCursorPositionLater(int position)
{
    QTimer::singleShot(0, this, [this, position] { emit requestCursorPosition(position); });
}

// The current paragraph

void SceneDocumentBinder::setCurrentElement(SceneElement *element)
{
    if (m_currentElement == element)
        return;

    // Just these two connections are cut, so any other link between the paragraph and the binder
    // survives the change.
    if (m_currentElement != nullptr) {
        disconnect(m_currentElement, &SceneElement::aboutToDelete, this, nullptr);
        disconnect(m_currentElement, &SceneElement::typeChanged, this, nullptr);
    }

    m_currentElement = element;
    if (element != nullptr) {
        connect(element, &SceneElement::aboutToDelete, this, [this] {
            if (m_currentElement == nullptr)
                return;
            // The pointer is cleared before any signal goes out, so that listeners do not meet a
            // paragraph that is being deleted.
            m_currentElement = nullptr;
            emit currentElementChanged();
            m_tabHistory.clear();
            evaluateAutoCompleteHints();
            emit currentFontChanged();
        });
        connect(element, &SceneElement::typeChanged, this,
            &SceneDocumentBinder::nextTabFormatChanged);
        // Moving between paragraphs of the same dual dialogue keeps it and saves the search.
        // Leaving it looks up the new one, which may rebuild the document before
        // currentElementChanged is emitted.
        if (m_currentDualDialogue == nullptr || !m_currentDualDialogue->contains(element)) {
            Scene *scene = element->scene();
            setCurrentDualDialogue(scene != nullptr ? scene->findDualDialogue(element) : nullptr);
        }
    } else if (m_currentDualDialogue != nullptr) {
        // Cleared directly, not through setCurrentDualDialogue, because that would rebuild the
        // document when dual dialogues are rendered.
        disconnect(m_currentDualDialogue, &SceneDualDialogue::aboutToDelete, this, nullptr);
        m_currentDualDialogue = nullptr;
        emit currentDualDialogueChanged();
    }

    emit currentElementChanged();
    m_tabHistory.clear();
    polishAllLater();
    emit currentFontChanged();
}

void SceneDocumentBinder::setCurrentDualDialogue(SceneDualDialogue *dualDialogue)
{
    if (m_currentDualDialogue == dualDialogue)
        return;
    if (m_currentDualDialogue != nullptr)
        disconnect(m_currentDualDialogue, &SceneDualDialogue::aboutToDelete, this, nullptr);
    m_currentDualDialogue = dualDialogue;
    if (dualDialogue != nullptr) {
        connect(dualDialogue, &SceneDualDialogue::aboutToDelete, this, [this] {
            if (m_currentDualDialogue == nullptr)
                return;
            m_currentDualDialogue = nullptr;
            emit currentDualDialogueChanged();
        });
    }
    // With rendering on, another current dual dialogue means a rebuild of the whole document. It
    // is requested before the signal, so listeners run after it.
    if (m_renderDualDialogues)
        initializeDocument();
    emit currentDualDialogueChanged();
}

void SceneDocumentBinder::evaluateCurrentDualDialogue()
{
    if (m_currentElement == nullptr) {
        setCurrentDualDialogue(nullptr);
        return;
    }
    // For changes that leave the cursor where it is: a paragraph that changed may have joined or
    // left a dual dialogue. The scene is searched when the known one no longer contains the
    // paragraph.
    if (m_currentDualDialogue == nullptr || !m_currentDualDialogue->contains(m_currentElement)) {
        Scene *scene = m_currentElement->scene();
        setCurrentDualDialogue(
            scene != nullptr ? scene->findDualDialogue(m_currentElement) : nullptr);
    }
}

// Positions and paragraphs

QTextBlock SceneDocumentBinder::blockForElement(SceneElement *element) const
{
    // An invalid block is the answer for a null paragraph, one from another scene, or during a
    // rebuild, so callers must test isValid().
    QTextDocument *doc = document();
    if (element == nullptr || m_scene.isNull() || element->scene() != m_scene
        || m_initializingDocument || doc == nullptr)
        return QTextBlock();
    // Blocks follow the paragraphs' order; only dual-dialogue tables shift the numbers.
    const QTextBlock numbered = doc->findBlockByNumber(m_scene->indexOfElement(element));
    // The numbered block is a guess that its data has to confirm. In a scene without tables
    // paragraph 5 is block 5 and the scan below is not reached.
    const SceneDocumentBlockUserData *numberedData = SceneDocumentBlockUserData::get(numbered);
    if (numberedData != nullptr && numberedData->sceneElement == element)
        return numbered;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const SceneDocumentBlockUserData *data = SceneDocumentBlockUserData::get(block);
        if (data != nullptr && data->sceneElement == element)
            return block;
    }
    return QTextBlock();
}

int SceneDocumentBinder::relativeCursorPosition(SceneElement *element, int absolutePosition) const
{
    // Negative values mean "no cursor" and pass through unchanged.
    if (absolutePosition < 0)
        return absolutePosition;
    const QTextBlock block = blockForElement(element);
    return block.isValid() ? absolutePosition - block.position() : 0;
}

// The inverse of relativeCursorPosition, worked out against the blocks as they are now. A
// paragraph without a block gives 0, the start of the document.
int SceneDocumentBinder::resolvedCursorPosition(SceneElement *element, int relativePosition) const
{
    const QTextBlock block = blockForElement(element);
    if (!block.isValid())
        return 0;
    const int first = block.position();
    const int last = block.position() + block.length() - 1;
    // A negative relative position asks for the end of the paragraph.
    if (relativePosition < 0)
        return last;
    // The paragraph may have become shorter since the position was saved: for a block from 40 to
    // 50, a relative 15 gives 50 and does not run into the next paragraph.
    return qBound(first, first + relativePosition, last);
}

SceneElement *SceneDocumentBinder::sceneElementAt(int cursorPosition) const
{
    // Unlike elementAtPosition, this also answers while the document is being initialized.
    if (m_textDocument.isNull() || cursorPosition < 0)
        return nullptr;
    QTextDocument *doc = m_textDocument->textDocument();
    if (doc == nullptr)
        return nullptr;
    const SceneDocumentBlockUserData *data
        = SceneDocumentBlockUserData::get(doc->findBlock(cursorPosition));
    return data != nullptr ? data->sceneElement.data() : nullptr;
}

SceneElement *SceneDocumentBinder::elementAtPosition(int position) const
{
    QTextDocument *doc = document();
    if (m_initializingDocument || doc == nullptr)
        return nullptr;
    const SceneDocumentBlockUserData *data
        = SceneDocumentBlockUserData::get(doc->findBlock(position));
    return data != nullptr ? data->sceneElement.data() : nullptr;
}

// Saved cursor states

void SceneDocumentBinder::saveCursorState()
{
    if (m_cursorPosition < 0) {
        // The editor without the focus keeps its cursor where it gave the focus up; a rebuilt
        // document (dual dialogues drawn side by side, or one below the other once the focus
        // returns) holds that paragraph at another position.
        const SavedCursor before = m_cursorBeforeFocusLoss;
        if (!before.element.isNull() && before.element->scene() == m_scene) {
            // The empty selection is a marker: restoreCursorState pops the selection first, and
            // turns to the cursor positions when it names no paragraphs.
            m_savedSelections.append(SavedSelection());
            m_savedCursorPositions.append(before);
        }
        return;
    }

    if (m_selectionStartPosition >= 0 && m_selectionStartPosition < m_selectionEndPosition) {
        SavedSelection selection;
        // Both ends are tied to their own paragraphs, so that the selection can be found again
        // after the blocks have moved.
        selection.startElement = elementAtPosition(m_selectionStartPosition);
        selection.startRelative = selection.startElement.isNull()
            ? m_selectionStartPosition
            : relativeCursorPosition(selection.startElement, m_selectionStartPosition);
        selection.endElement = elementAtPosition(m_selectionEndPosition);
        selection.endRelative = selection.endElement.isNull()
            ? m_selectionEndPosition
            : relativeCursorPosition(selection.endElement, m_selectionEndPosition);
        m_savedSelections.append(selection);
        return;
    }

    m_savedSelections.append(SavedSelection());
    const QTextBlock block = blockForElement(m_currentElement);
    m_savedCursorPositions.append(
        { m_currentElement, block.isValid() ? m_cursorPosition - block.position() : 0 });
}

void SceneDocumentBinder::restoreCursorState()
{
    if (!m_savedSelections.isEmpty()) {
        // Both lists work as stacks: the state saved last is restored first.
        const SavedSelection selection = m_savedSelections.takeLast();
        if (!selection.startElement.isNull() && !selection.endElement.isNull()) {
            // The binder only asks by signal; its own cursor and selection fields stay as they are
            // until the view reports back.
            emit requestSelection(resolvedCursorPosition(selection.startElement, selection.startRelative),
                resolvedCursorPosition(selection.endElement, selection.endRelative));
            return;
        }
    }
    if (!m_savedCursorPositions.isEmpty()) {
        const SavedCursor saved = m_savedCursorPositions.takeLast();
        if (!saved.element.isNull())
            emit requestCursorPosition(resolvedCursorPosition(saved.element, saved.relativePosition));
    }
}

// Saves nothing itself: the caller has to call saveCursorState, and this guard restores on
// whichever way the scope is left. The binder must not be null and must outlive the guard.
RestoreCursorStateOnExit::RestoreCursorStateOnExit(SceneDocumentBinder *binder)
    : m_binder(binder)
{
}

RestoreCursorStateOnExit::~RestoreCursorStateOnExit()
{
    m_binder->restoreCursorState();
}

// Key strokes

bool SceneDocumentBinder::eventFilter(QObject *watched, QEvent *event)
{
    // Events for every object of the application pass here. The function returns false on both
    // paths, so a key still reaches its target.
    Q_UNUSED(watched)
    if (m_cursorPosition < 0)
        return false;
    // Typing anywhere in the application postpones the paragraph tasks.
    if (isBinderKeyStroke(event) && m_sceneElementTaskTimer.isActive())
        m_sceneElementTaskTimer.start(500, this);
    return false;
}

// Keys are swallowed throughout the application for as long as this object lives, since its
// eventFilter returns true for them.
BlockKeyStrokes::BlockKeyStrokes()
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->installEventFilter(this);
}

BlockKeyStrokes::~BlockKeyStrokes()
{
    // The application object may already be gone at shutdown, so it is looked up again here.
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool BlockKeyStrokes::eventFilter(QObject *watched, QEvent *event)
{
    Q_UNUSED(watched)
    return isBinderKeyStroke(event);
}

// Putting the cursor back after a reformat

ForceCursorPositionHack::ForceCursorPositionHack(
    const QTextBlock &block, int relativePosition, SceneDocumentBinder *binder)
    : QObject(const_cast<QTextDocument *>(block.document()))
    , m_block(block)
    , m_relativePosition(relativePosition)
    , m_binder(binder)
    , m_documentLoadCount(binder->documentLoadCount())
    , m_cursorPosition(binder->cursorPosition())
{
    // A zero timer lets the change of format that created this object finish first. The document
    // is the parent, so the object goes with it if it is destroyed earlier. The load count and
    // cursor position taken above show later whether things have moved on.
    m_timer.start(0, this);
}

ForceCursorPositionHack::~ForceCursorPositionHack() = default;

void ForceCursorPositionHack::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer.timerId())
        return;
    // A QBasicTimer repeats until stopped, and this job must run once.
    m_timer.stop();

    SceneDocumentBinder *binder = m_binder;
    // After a rebuild the saved block and offset mean nothing, even if the document object is the
    // same, hence the comparison of load counts.
    if (binder == nullptr || !m_block.isValid() || m_block.document() != binder->document()
        || binder->documentLoadCount() != m_documentLoadCount) {
        GarbageCollector::instance()->add(this);
        return;
    }

    {
        // This flag makes onContentsChange and highlightBlock return early, so the bracket typed
        // and removed below does not reach the scene.
        const QScopedValueRollback<bool> taskRunning(binder->m_sceneElementTaskRunning, true);
        // Read before the edits below, which can themselves shift the editor's cursor.
        const bool cursorStayed = binder->cursorPosition() == m_cursorPosition;

        // Typing and removing a character makes the layout take the block's
        // new format.
        QTextCursor cursor(m_block);
        cursor.insertText(QStringLiteral("("));
        cursor.deletePreviousChar();

        const SceneDocumentBlockUserData *data = SceneDocumentBlockUserData::get(m_block);
        const QString text = m_block.text();
        if (data != nullptr && data->sceneElement->type() == SceneElement::Parenthetical) {
            if (text.isEmpty()) {
                cursor.insertText(QStringLiteral("()"));
                // Places the cursor between the new brackets, ready for typing.
                m_relativePosition = 1;
            } else {
                // Adds just the missing bracket. "softly" with the cursor at 3 becomes "(softly)",
                // and the cursor goes to 4 because the opening bracket pushed the text along.
                if (!text.startsWith(u'(')) {
                    cursor.setPosition(m_block.position());
                    cursor.insertText(QStringLiteral("("));
                    ++m_relativePosition;
                }
                if (!text.endsWith(u')')) {
                    cursor.movePosition(QTextCursor::EndOfBlock);
                    cursor.insertText(QStringLiteral(")"));
                }
            }
        } else if (data != nullptr && isEmptyBrackets(text)) {
            // The brackets of an empty parenthetical go with its type: an action made of it
            // would print them.
            cursor.setPosition(m_block.position());
            cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            m_relativePosition = 0;
        }

        if (!binder->autoCompleteHints().isEmpty())
            binder->evaluateAutoCompleteHints();
        // If the cursor moved between the reformat and this timer, the newer place wins and no
        // request is sent.
        if (cursorStayed)
            emit binder->requestCursorPosition(m_block.position() + m_relativePosition);
    }
    // Highlighting skipped the block while it was touched here.
    binder->rehighlightBlockLater(m_block);
    GarbageCollector::instance()->add(this);
}
