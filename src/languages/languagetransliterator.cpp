/*
 * Follows the word being typed into an editor and replaces it with a suggestion from a
 * transliteration engine. The event filter sees each key before the editor does: letters are added
 * to a copy of the word and passed on for the editor to insert, while a key that ends the word
 * commits the current suggestion first. The copy, its start position, the suggestions and the
 * current index belong together and are cleared together by resetWord(). Suggestions come directly
 * from the engine after each change of the word, or later through its signal.
 */
#include "languages/languagetransliterator.h"

#include "core/utilskeycombinations.h"

#include "languages/abstracttransliterationengine.h"
#include "languages/languageengine.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QTimer>

namespace {

// sendEvent() returns after the editor has answered. An unanswered query gives an invalid
// QVariant, which reads as false or as empty text.
QVariant queryEditor(QObject *editor, Qt::InputMethodQuery query)
{
    QInputMethodQueryEvent event(query);
    QCoreApplication::sendEvent(editor, &event);
    return event.isAccepted() ? event.value(query) : QVariant();
}

// Position and anchor differ while text is selected.
struct EditorCursor
{
    int position = 0;
    int anchor = 0;
    QRect rect;
};

// One event carries all three queries, so the answers describe the same moment. The rectangle is
// rounded outwards to whole pixels.
EditorCursor queryCursor(QObject *editor)
{
    const Qt::InputMethodQueries queries
        = Qt::ImCursorPosition | Qt::ImAnchorPosition | Qt::ImCursorRectangle;
    QInputMethodQueryEvent event(queries);
    QCoreApplication::sendEvent(editor, &event);
    EditorCursor cursor;
    cursor.position = event.value(Qt::ImCursorPosition).toInt();
    cursor.anchor = event.value(Qt::ImAnchorPosition).toInt();
    cursor.rect = event.value(Qt::ImCursorRectangle).toRectF().toAlignedRect();
    return cursor;
}

// Null when the option has no transliterator or one of another type; keyPressed() checks this
// before the word is touched.
AbstractTransliterationEngine *engineOf(const TransliterationOption &option)
{
    return qobject_cast<AbstractTransliterationEngine *>(option.transliterator());
}

// Whether the key types its text into the editor. Shortcuts with Control or Meta do not (AltGr,
// which Windows reports as Control with Alt, does), nor do keys without printable text
// (some systems give Ctrl+T the control character U+0014).
bool typesText(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    return Utils::isPrintableKeyText(event->text())
        && (Utils::isAltGr(modifiers) || !(modifiers & (Qt::ControlModifier | Qt::MetaModifier)));
}

// Options that equal in everything but the engine count as the same.
bool sameOption(const TransliterationOption &a, const TransliterationOption &b)
{
    return a.languageCode() == b.languageCode() && a.id() == b.id() && a.name() == b.name()
        && a.isInApp() == b.isInApp();
}

} // namespace

LanguageTransliterator::LanguageTransliterator(QObject *attachee)
    : QObject(attachee)
{
    if (attachee == nullptr)
        return;
    // Only an object that accepts input method text when this is created is watched. For others
    // m_editor stays unset and no filter is installed.
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(attachee, &query);
    if (query.isAccepted() && query.value(Qt::ImEnabled).toBool()) {
        m_editor = attachee;
        attachee->installEventFilter(this);
    }
}

LanguageTransliterator::~LanguageTransliterator() = default;

LanguageTransliterator *LanguageTransliterator::qmlAttachedProperties(QObject *object)
{
    return new LanguageTransliterator(object);
}

void LanguageTransliterator::setEnabled(bool value)
{
    if (m_enabled == value)
        return;
    // Done before switching off, because the filter then ignores the keys that would have finished
    // the word.
    if (!value)
        commitSuggestion();
    m_enabled = value;
    emit enabledChanged();
}

void LanguageTransliterator::setOption(const TransliterationOption &value)
{
    if (sameOption(m_option, value))
        return;
    // The pending word is finished with the old option's suggestions before the old engine is
    // disconnected and the new one takes over.
    commitSuggestion();
    if (AbstractTransliterationEngine *engine = engineOf(m_option))
        disconnect(engine, nullptr, this, nullptr);
    m_option = value;
    if (AbstractTransliterationEngine *engine = engineOf(m_option))
        connect(engine, &AbstractTransliterationEngine::transliterationOptions, this,
            &LanguageTransliterator::onLateSuggestions);
    emit optionChanged();
}

// Keeps the link two-way: the old popup loses its reference to this object before the new one
// receives it. Null just cuts the old link.
void LanguageTransliterator::setPopup(QObject *value)
{
    if (m_popup == value)
        return;
    // A popup that was destroyed meanwhile reads as null and is left alone.
    if (!m_popup.isNull())
        m_popup->setProperty("transliterator", QVariant());
    m_popup = value;
    emit popupChanged();
    if (!m_popup.isNull())
        m_popup->setProperty("transliterator", QVariant::fromValue<QObject *>(this));
}

// Returning true keeps the event from the editor; false lets it through.
bool LanguageTransliterator::eventFilter(QObject *watched, QEvent *event)
{
    const LanguageEngine *languageEngine = LanguageEngine::instance();
    if (languageEngine == nullptr || !languageEngine->handleLanguageSwitch())
        return false;
    if (watched != m_editor || !m_enabled || !m_option.isValid() || !m_option.isInApp())
        return false;

    switch (event->type()) {
    // The filter runs before the editor handles the click, so the cursor still stands at the word
    // when the suggestion replaces it.
    case QEvent::FocusOut:
    case QEvent::MouseButtonPress:
        commitSuggestion();
        return false;
    case QEvent::FocusIn:
        if (AbstractTransliterationEngine *engine = engineOf(m_option))
            LanguageEngine::activateOption(engine, m_option);
        return false;
    case QEvent::KeyPress:
        if (QGuiApplication::focusObject() != m_editor)
            return false;
        return keyPressed(static_cast<QKeyEvent *>(event));
    default:
        return false;
    }
}

bool LanguageTransliterator::keyPressed(QKeyEvent *event)
{
    if (engineOf(m_option) == nullptr) {
        resetWord();
        return false;
    }
    // Asked again for each key, since the editor's answer may have changed since construction.
    if (!queryEditor(m_editor, Qt::ImEnabled).toBool())
        return false;

    const int key = event->key();
    switch (key) {
    // Drops the suggestions and leaves the typed text as it is. The key is swallowed even when no
    // word is pending.
    case Qt::Key_Escape:
        resetWord();
        return true;
    case Qt::Key_Backspace:
        return deletePressed(event, true);
    case Qt::Key_Delete:
        return deletePressed(event, false);
    // Up and Down stop at the ends of the list without wrapping. With no suggestions they go to
    // the editor as usual.
    case Qt::Key_Up:
        if (m_suggestions.isEmpty())
            return false;
        setCurrentSuggestionIndex(qMax(m_currentSuggestionIndex - 1, 0));
        return true;
    case Qt::Key_Down:
        if (m_suggestions.isEmpty())
            return false;
        setCurrentSuggestionIndex(
            qMin(int(m_suggestions.size()) - 1, m_currentSuggestionIndex + 1));
        return true;
    default:
        break;
    }

    // A space is printable text, so without this test it would be added to the word. Punctuation
    // is held back for the same reason: a comma after "namaste" first commits the word and is then
    // inserted by the editor.
    const bool wordEnding = key == Qt::Key_Space || key == Qt::Key_Tab || key == Qt::Key_Return
        || key == Qt::Key_Enter;
    const QString text = event->text();
    const bool punctuation = text.size() == 1 && text.at(0).isPunct();
    if (!wordEnding && typesText(event) && !punctuation) {
        typeCharacter(text);
        return false;
    }

    if (m_currentWord.isEmpty() && m_suggestions.isEmpty())
        return false;
    // A modifier pressed alone must not end the word, as Shift comes before a capital in the
    // middle of one. Other keys that type nothing, such as Left, do commit.
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return false;
    default:
        break;
    }
    // Return or Enter accepts a suggestion without breaking the line.
    const bool replaced = commitSuggestion();
    return replaced && (key == Qt::Key_Return || key == Qt::Key_Enter);
}

// Keeps the copy of the word in step with a deletion. For a word of 4 characters that starts at
// 10, a cursor at 14 gives offset 4: Backspace is inside the word, Delete is not. Outside, the
// word is dropped and the editor deletes by itself.
bool LanguageTransliterator::deletePressed(QKeyEvent *event, bool backwards)
{
    if (m_currentWord.isEmpty())
        return false;

    const EditorCursor cursor = queryCursor(m_editor);
    const int offset = cursor.position - m_wordStart;
    const int length = int(m_currentWord.size());
    const bool inside
        = backwards ? offset >= 1 && offset <= length : offset >= 0 && offset < length;
    if (!inside) {
        resetWord();
        return false;
    }

    bool consumed = false;
    if (event->modifiers().testFlag(Qt::ControlModifier)) {
        // The editor would delete a whole word of its own making; only the
        // part of the typed word on that side goes.
        const int count = backwards ? offset : length - offset;
        if (backwards)
            m_currentWord.remove(0, offset);
        else
            m_currentWord.truncate(offset);
        QInputMethodEvent deletion;
        // The start is relative to the cursor. With the cursor after "nam" in "namaste",
        // Ctrl+Backspace replaces 3 characters from -3 and leaves "aste"; Ctrl+Delete removes 4
        // from 0 and leaves "nam".
        deletion.setCommitString(QString(), backwards ? -count : 0, count);
        QCoreApplication::sendEvent(m_editor, &deletion);
        consumed = true;
    } else {
        // The editor carries out this deletion itself, as the key is not consumed.
        m_currentWord.remove(backwards ? offset - 1 : offset, 1);
    }

    if (m_currentWord.isEmpty()) {
        resetWord();
        return consumed;
    }
    setSuggestions({ engineOf(m_option)->transliterateWord(m_currentWord, m_option) });
    emit currentWordChanged();
    widenTextRect(cursor.rect);
    return consumed;
}

void LanguageTransliterator::typeCharacter(const QString &text)
{
    const EditorCursor cursor = queryCursor(m_editor);
    // The key will replace any selection, so the word starts at its lower end: position 9 with
    // anchor 5 gives 5.
    if (m_wordStart < 0 || m_currentWord.isEmpty())
        m_wordStart = qMin(cursor.position, cursor.anchor);

    const int offset = cursor.position - m_wordStart;
    // With "nma" started at 10 and the cursor at 11, an "a" goes in at offset 1 and gives "nama".
    // An offset outside the word appends.
    if (offset < 0 || offset > m_currentWord.size())
        m_currentWord.append(text);
    else
        m_currentWord.insert(offset, text);
    emit currentWordChanged();

    setSuggestions({ engineOf(m_option)->transliterateWord(m_currentWord, m_option) });
    widenTextRect(cursor.rect);
}

// Grows to cover the cursor rectangles of the whole word, starting afresh from the cursor when no
// rectangle is held.
void LanguageTransliterator::widenTextRect(const QRect &cursorRect)
{
    m_textRect = !m_textRect.isValid() || m_textRect.isEmpty() ? cursorRect
                                                               : m_textRect.united(cursorRect);
    emit textRectChanged();
}

void LanguageTransliterator::setSuggestions(const QStringList &list)
{
    // Callers wrap a single engine answer in a list, so an empty answer arrives as one empty
    // string and means no suggestions.
    QStringList suggestions = list == QStringList { QString() } ? QStringList() : list;
    // The typed word itself is never offered.
    suggestions.removeOne(m_currentWord);
    // An unchanged list keeps the index the user has moved to; a changed one starts again at the
    // first entry.
    if (suggestions == m_suggestions)
        return;
    m_suggestions = suggestions;
    m_currentSuggestionIndex = 0;
    emit suggestionsChanged();
    emit currentSuggestionIndexChanged();
}

void LanguageTransliterator::setCurrentSuggestionIndex(int index)
{
    if (index == m_currentSuggestionIndex)
        return;
    m_currentSuggestionIndex = index;
    emit currentSuggestionIndexChanged();
}

// True only when the editor's text was replaced. A pending word is forgotten either way, so a
// second call does nothing.
bool LanguageTransliterator::commitSuggestion()
{
    if (m_editor == nullptr || m_currentWord.isEmpty())
        return false;

    // The index is -1 after a reset and may be 0 with an empty list, so it is checked against both
    // ends.
    const QString suggestion
        = m_currentSuggestionIndex >= 0 && m_currentSuggestionIndex < m_suggestions.size()
        ? m_suggestions.at(m_currentSuggestionIndex)
        : QString();
    if (suggestion.isEmpty() || suggestion == m_currentWord) {
        resetWord();
        return false;
    }

    // The typed Latin word, which ends at the cursor, is replaced as one edit; but only when
    // the editor holds it there (it may have refused a key, being at its maximum length).
    if (!queryEditor(m_editor, Qt::ImTextBeforeCursor).toString().endsWith(m_currentWord)) {
        resetWord();
        return false;
    }
    const int length = int(m_currentWord.size());
    QInputMethodEvent commit;
    // For "namaste" this replaces 7 characters from 7 before the cursor.
    commit.setCommitString(suggestion, -length, length);
    QCoreApplication::sendEvent(m_editor, &commit);
    resetWord();
    return true;
}

void LanguageTransliterator::resetWord()
{
    m_wordStart = -1;
    m_currentWord.clear();
    emit currentWordChanged();
    m_suggestions.clear();
    emit suggestionsChanged();
    m_currentSuggestionIndex = -1;
    emit currentSuggestionIndexChanged();

    // The popup does not jump when one word follows another.
    QTimer::singleShot(100, this, [this] {
        // A new word has begun within the 100 ms, so its rectangle stays.
        if (m_wordStart >= 0)
            return;
        m_textRect = QRect();
        emit textRectChanged();
    });
}

void LanguageTransliterator::onLateSuggestions(const QString &word, const QStringList &options)
{
    // The engine may answer after more keys were typed or the word was finished; an answer for
    // another word is dropped.
    if (word == m_currentWord)
        setSuggestions(options);
}

#include "moc_languagetransliterator.cpp"
