// Commands on the current paragraph and its words: Tab, letter case, dual
// dialogues and spelling.

#include "editing/scenedocumentbinder.h"

#include "document/queldadocument.h"
#include "editing/scenedocumentbinder_p.h"
#include "editing/scenedocumentblockuserdata.h"
#include "editing/spellcheckservice.h"
#include "model/screenplay/scenedualdialogue.h"

#include <QAbstractTextDocumentLayout>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

namespace {

// Any value outside the seven known types, such as the -1 passed for a missing paragraph, falls
// through to "Unknown".
QString paragraphTypeName(int type)
{
    switch (type) {
    case SceneElement::Action:
        return QStringLiteral("Action");
    case SceneElement::Character:
        return QStringLiteral("Character");
    case SceneElement::Dialogue:
        return QStringLiteral("Dialogue");
    case SceneElement::Parenthetical:
        return QStringLiteral("Parenthetical");
    case SceneElement::Shot:
        return QStringLiteral("Shot");
    case SceneElement::Transition:
        return QStringLiteral("Transition");
    case SceneElement::Heading:
        return QStringLiteral("Scene Heading");
    default:
        return QStringLiteral("Unknown");
    }
}

} // namespace

// Tab

int SceneDocumentBinder::nextTabFormat() const
{
    // A result of -1 means Tab has nothing to act on. The scene must still contain the current
    // paragraph, so a pointer to a paragraph already taken out of the scene is refused too.
    if (m_cursorPosition < 0 || m_textDocument.isNull() || m_currentElement == nullptr
        || document() == nullptr || m_scene.isNull()
        || m_scene->indexOfElement(m_currentElement) < 0)
        return -1;

    switch (m_currentElement->type()) {
    case SceneElement::Action:
        return SceneElement::Character;
    case SceneElement::Character:
        // Inside a dual dialogue the cue keeps its type, so Tab cannot turn it into something else
        // and break the pair.
        if (m_currentDualDialogue != nullptr)
            return SceneElement::Character;
        // The history tells a cue that was just reached by Tab from one that was already there.
        // Tab on an Action gives Character and adds an entry, so the next Tab gives Transition;
        // with an empty history the same cue goes to Action.
        return m_tabHistory.isEmpty() ? SceneElement::Action : SceneElement::Transition;
    case SceneElement::Dialogue:
        return SceneElement::Parenthetical;
    case SceneElement::Parenthetical:
        return SceneElement::Dialogue;
    case SceneElement::Shot:
        return SceneElement::Transition;
    case SceneElement::Transition:
        return SceneElement::Action;
    default:
        // Types without a successor, such as Heading, answer with themselves, which tab() then
        // sets again.
        return m_currentElement->type();
    }
}

QString SceneDocumentBinder::nextTabFormatAsString() const
{
    const int next = nextTabFormat();
    if (next < 0)
        return QStringLiteral("Change Format");
    const QString current
        = m_currentElement != nullptr ? paragraphTypeName(m_currentElement->type()) : paragraphTypeName(-1);
    // The label joins both names with a right arrow, for example "Action→Character".
    return current + QChar(0x2192) + paragraphTypeName(next);
}

void SceneDocumentBinder::tab()
{
    const int next = nextTabFormat();
    if (next < 0)
        return;
    // The cast relies on the check above: past it, next is a real type and the current paragraph
    // is not null.
    m_currentElement->setType(SceneElement::Type(next));
    // The type is read after setType, so the entry holds the new type. The append can itself
    // change what nextTabFormat() answers for a cue, which is why the signal comes after it.
    m_tabHistory.append(m_currentElement->type());
    emit nextTabFormatChanged();
}

void SceneDocumentBinder::backtab()
{
    // Shift+Tab changes no paragraph type; the editor only swallows the key.
}

// Letter case

bool SceneDocumentBinder::changeTextCase(TextCasing casing)
{
    QTextDocument *doc = document();
    if (doc == nullptr || sceneDocumentIsReadOnly())
        return false;

    QList<BlockRange> ranges;
    // A real selection wins; without one the word at the cursor is taken. The result is false only
    // when neither yields a range, not when the text already has the requested case.
    if (m_selectionStartPosition >= 0 && m_selectionEndPosition > 0
        && m_selectionStartPosition < m_selectionEndPosition) {
        ranges = selectionBlockRanges();
    } else if (m_cursorPosition >= 0) {
        QTextCursor cursor(doc);
        // characterCount() includes the final block separator, so the last position a cursor may
        // take is one less than the count.
        cursor.setPosition(qBound(0, m_cursorPosition, doc->characterCount() - 1));
        cursor.select(QTextCursor::WordUnderCursor);
        if (cursor.hasSelection())
            ranges.append({ cursor.selectionStart(), cursor.selectionEnd(), cursor.block() });
    }
    if (ranges.isEmpty())
        return false;

    // From the last range back, so that earlier positions stay where they are.
    for (auto it = ranges.crbegin(); it != ranges.crend(); ++it) {
        QTextCursor cursor(doc);
        cursor.setPosition(it->start);
        cursor.setPosition(it->end, QTextCursor::KeepAnchor);
        const QString text = cursor.selectedText();
        // insertText replaces the selected range. The length can change, as "straße" with 6
        // characters becomes "STRASSE" with 7, which is what would shift later ranges if they were
        // still to come.
        cursor.insertText(casing == LowerCase ? text.toLower() : text.toUpper());
        if (SceneDocumentBlockUserData *data = SceneDocumentBlockUserData::get(it->block);
            data != nullptr && m_autoCapitalizeSentences)
            data->autoCapitalizeLater();
    }
    return true;
}

// Dual dialogues

bool SceneDocumentBinder::canToggleDualDialogue() const
{
    if (m_scene.isNull() || m_currentElement == nullptr)
        return false;
    return m_scene->canToggleDualDialogue(m_currentElement);
}

bool SceneDocumentBinder::toggleDualDialogue()
{
    if (m_scene.isNull() || m_textDocument.isNull())
        return false;
    const QList<SceneElement *> selected = selectedElements();
    // With several paragraphs selected only the first one decides. The current paragraph may be
    // null here; toggleDualDialogueOf() rejects that.
    return toggleDualDialogueOf(selected.isEmpty() ? m_currentElement : selected.first());
}

bool SceneDocumentBinder::toggleDualDialogueOf(SceneElement *paragraph)
{
    if (m_scene.isNull() || m_textDocument.isNull() || paragraph == nullptr)
        return false;

    // Saving and restoring must enclose the toggle as a pair. The restore comes before the result
    // is looked at, so a refused toggle does not leave a saved state behind.
    saveCursorState();
    const Scene::DualDialogueToggleResult result = m_scene->toggleDualDialogue(paragraph);
    restoreCursorState();

    if (result.kind == 3) {
        emit toggleDualDialogueFailureReason(result.reason);
        return false;
    }
    // The current dual dialogue is evaluated 50 ms later, not before this returns, so callers must
    // not expect it to be up to date yet. With this as context object the call is dropped if the
    // binder is destroyed first.
    QTimer::singleShot(50, this, &SceneDocumentBinder::evaluateCurrentDualDialogue);
    return true;
}

bool SceneDocumentBinder::canChangeParagraphType(int type) const
{
    // The range is checked before the cast to SceneElement::Type below, so no number outside Min
    // to Max reaches the scene.
    if (m_scene.isNull() || type < SceneElement::Min || type > SceneElement::Max)
        return false;
    QList<SceneElement *> paragraphs = selectedElements();
    // The current paragraph counts only when nothing is selected; otherwise the question is put
    // for the selected paragraphs together.
    if (paragraphs.isEmpty() && m_currentElement != nullptr)
        paragraphs.append(m_currentElement);
    return m_scene->typeChangeKeepsDualDialogues(paragraphs, SceneElement::Type(type));
}

bool SceneDocumentBinder::leaveDualDialogue()
{
    SceneElement *paragraph = m_currentElement;
    // A selection rules this out, since the command concerns one empty paragraph at the cursor and
    // not a range.
    if (m_scene.isNull() || document() == nullptr || paragraph == nullptr
        || sceneDocumentIsReadOnly() || m_selectionEndPosition > m_selectionStartPosition)
        return false;
    const SceneDualDialogue *dd = m_scene->findDualDialogue(paragraph);
    // Only the last paragraph of the dual dialogue can leave it, and only when it is blank and not
    // a cue. The scene is also asked whether the change to Action keeps its dual dialogues whole.
    if (dd == nullptr || dd->lastElement() != paragraph
        || paragraph->type() == SceneElement::Character || !paragraph->isBlank()
        || !m_scene->typeChangeKeepsDualDialogues({ paragraph }, SceneElement::Action))
        return false;
    // The block is looked up before the undo capture begins, so the early return cannot leave a
    // capture open.
    const QTextBlock block = blockForElement(paragraph);
    if (!block.isValid())
        return false;

    Scene *scene = m_scene;
    // Removing the text and changing the type lie in one capture. The local pointer makes sure
    // that begin and end reach the same scene.
    scene->beginUndoCapture(false);
    // Through the document, which the paragraph follows while the editor has the focus.
    QTextCursor cursor(block);
    // A blank paragraph may still hold spaces; selecting to the end of the block removes them as
    // well.
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    paragraph->setType(SceneElement::Action);
    scene->endUndoCapture();
    return true;
}

QRectF SceneDocumentBinder::evalCurrentDualDialogueRect() const
{
    return m_currentDualDialogue != nullptr ? evalDualDialogueRect(m_currentDualDialogue)
                                            : QRectF();
}

QRectF SceneDocumentBinder::evalDualDialogueRect(SceneDualDialogue *dd) const
{
    QTextDocument *doc = document();
    // While the document is being set up, reset or synchronised, blocks and paragraphs need not
    // match, so an empty rectangle is returned instead of a measured one.
    if (m_initializingDocument || m_sceneResetInProgress || m_sceneSyncInProgress
        || m_scene.isNull() || m_textDocument.isNull() || doc == nullptr || dd == nullptr
        || dd->scene() != m_scene || !dd->isValid())
        return QRectF();

    QTextBlock block = blockForElement(dd->leftCharacter());
    if (!block.isValid())
        return QRectF();

    const QList<SceneElement *> members = dd->leftElements() + dd->rightElements();
    QRectF rect;
    // The walk starts at the left cue and ends at the first block that belongs to neither side, so
    // it covers one unbroken run of blocks.
    for (; block.isValid(); block = block.next()) {
        const SceneDocumentBlockUserData *data = SceneDocumentBlockUserData::get(block);
        if (data == nullptr || !members.contains(data->sceneElement))
            break;
        const QRectF blockRect = doc->documentLayout()->blockBoundingRect(block);
        // The first block sets the rectangle and later ones extend it: a block at y 100 with
        // height 20 and one at y 120 with height 40, both of the same width, give y 100 and height
        // 60.
        rect = rect.isEmpty() ? blockRect : rect.united(blockRect);
    }
    return rect;
}

// Spelling

WordCursor SceneDocumentBinder::wordCursorAt(int position) const
{
    WordCursor word;
    QTextDocument *doc = document();
    if (doc == nullptr)
        return word;
    word.cursor = QTextCursor(doc);
    word.cursor.setPosition(qBound(0, position, doc->characterCount() - 1));
    word.cursor.select(QTextCursor::WordUnderCursor);
    // The format is kept so that replaceWord() can insert the new word with the same look.
    word.charFormat = word.cursor.charFormat();

    const QTextBlock block = word.cursor.block();
    word.userData = SceneDocumentBlockUserData::get(block);
    if (word.userData == nullptr || word.userData->spellCheck.isNull())
        return word;

    // Mistakes count in the paragraph's trimmed text; the block may start with blanks.
    const int offset = leadingBlankCount(block.text());
    // The selection is made relative to the block, the same scale the fragment gets once the
    // offset is added. In "  teh cat" the fragment 0 to 2 becomes 2 to 4, and the selected word
    // has a = 2 and b = 5.
    const int a = word.cursor.selectionStart() - block.position();
    const int b = word.cursor.selectionEnd() - block.position();
    const QList<TextFragment> fragments = word.userData->spellCheck->fragments();
    for (const TextFragment &fragment : fragments) {
        const int start = fragment.start() + offset;
        const int last = start + fragment.length() - 1;
        // The fragment matches if its first character lies in the word, or its last one does; b is
        // exclusive while last is inclusive. With no word at the position a equals b, and neither
        // test can hold.
        if ((a <= start && start < b) || (a < last && last <= b)) {
            word.fragment = fragment;
            break;
        }
    }
    return word;
}

QStringList SceneDocumentBinder::spellingSuggestionsOf(const WordCursor &word) const
{
    const QMap<QLocale::Language, QStringList> byLanguage = word.fragment.suggestionsByLanguage();
    const auto active = QLocale::Language(activeLanguageCode());
    if (!byLanguage.contains(active))
        return word.fragment.suggestions();
    // The active language's suggestions come first, then the others in key order, without removing
    // duplicates. Without an entry for the active language the fragment's own list is used as it
    // stands.
    QStringList result = byLanguage.value(active);
    for (auto it = byLanguage.cbegin(); it != byLanguage.cend(); ++it) {
        if (it.key() != active)
            result += it.value();
    }
    return result;
}

void SceneDocumentBinder::setSpellingSuggestions(const QStringList &value)
{
    if (m_spellingSuggestions == value)
        return;
    m_spellingSuggestions = value;
    emit spellingSuggestionsChanged();
}

void SceneDocumentBinder::setWordUnderCursorIsMisspelled(bool value)
{
    if (m_wordUnderCursorIsMisspelled == value)
        return;
    m_wordUnderCursorIsMisspelled = value;
    emit wordUnderCursorIsMisspelledChanged();
}

QStringList SceneDocumentBinder::spellingSuggestionsForWordAt(int position) const
{
    if (document() == nullptr || m_initializingDocument || position < 0)
        return {};
    const WordCursor word = wordCursorAt(position);
    return word.isMisspelled() ? spellingSuggestionsOf(word) : QStringList();
}

void SceneDocumentBinder::replaceWord(const WordCursor &word, const QString &with)
{
    QTextCursor cursor = word.cursor;
    // The growth has to be measured before insertText, which collapses the selection. For "teh"
    // replaced by "their" it is 2, so a fragment of length 3 is reported below with length 5.
    const int growth = int(with.length()) - (cursor.selectionEnd() - cursor.selectionStart());
    cursor.insertText(with, word.charFormat);
    setSpellingSuggestions({});
    setWordUnderCursorIsMisspelled(false);
    // The replaced word's mark goes at once, also when the new word is as long as the old
    // one (which no text change schedules a check for).
    if (word.userData != nullptr && !word.userData->spellCheck.isNull()) {
        word.userData->spellCheck->forgetReplacedWord(
            word.fragment, word.fragment.length() + growth);
    }
}

void SceneDocumentBinder::checkWordAgain(const WordCursor &word)
{
    setSpellingSuggestions({});
    setWordUnderCursorIsMisspelled(false);
    // The paragraph's text is unchanged, so its check is asked for outright.
    if (word.userData != nullptr && !word.userData->spellCheck.isNull())
        word.userData->spellCheck->scheduleUpdate();
}

void SceneDocumentBinder::replaceWordAt(int position, const QString &with)
{
    if (document() == nullptr || m_initializingDocument || position < 0
        || sceneDocumentIsReadOnly())
        return;
    const WordCursor word = wordCursorAt(position);
    // Only a word marked as misspelled is replaced, so a call for a position whose mark has gone
    // in the meantime changes nothing.
    if (word.isMisspelled() && !word.cursor.selectedText().isEmpty())
        replaceWord(word, with);
}

void SceneDocumentBinder::replaceWordUnderCursor(const QString &with)
{
    // A negative cursor position needs no test here, because replaceWordAt() turns it away.
    replaceWordAt(m_cursorPosition, with);
}

void SceneDocumentBinder::addWordAtPositionToDictionary(int position)
{
    if (document() == nullptr || m_initializingDocument || position < 0)
        return;
    const WordCursor word = wordCursorAt(position);
    // The marks are cleared and a new check is asked for only if the dictionary took the word;
    // otherwise it stays marked. A read-only document does not stop this, as its text is not
    // touched.
    if (word.isMisspelled() && SpellCheckService::addToDictionary(word.cursor.selectedText()))
        checkWordAgain(word);
}

void SceneDocumentBinder::addWordUnderCursorToDictionary()
{
    addWordAtPositionToDictionary(m_cursorPosition);
}

void SceneDocumentBinder::addWordAtPositionToIgnoreList(int position)
{
    // The ignore list is part of the document.
    if (document() == nullptr || m_initializingDocument || position < 0
        || sceneDocumentIsReadOnly())
        return;
    const WordCursor word = wordCursorAt(position);
    if (!word.isMisspelled())
        return;
    // The ignore list must hold the word before checkWordAgain() schedules the check that is to
    // take it into account.
    QueldaDocument::instance()->addToSpellCheckIgnoreList(word.cursor.selectedText());
    checkWordAgain(word);
}

void SceneDocumentBinder::addWordUnderCursorToIgnoreList()
{
    addWordAtPositionToIgnoreList(m_cursorPosition);
}
