// Completion of character names, their extensions, shots and transitions.

#include "editing/scenedocumentbinder.h"

#include "model/screenplay/characterelementmap.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"

#include <QTextCursor>
#include <QTextDocument>

namespace {

// The marks that may follow a character's name in brackets.
const QStringList &characterExtensions()
{
    // The list is built on the first call and kept for the whole run, so returning a reference to
    // it is valid.
    static const QStringList extensions { QStringLiteral("V.O."), QStringLiteral("O.S."),
        QStringLiteral("O.C."), QStringLiteral("CONT'D"), QStringLiteral("PHONE"),
        QStringLiteral("INTO PHONE"), QStringLiteral("FILTERED"), QStringLiteral("SUBTITLED"),
        QStringLiteral("THROUGH TRANSLATOR"), QStringLiteral("OVER RADIO"),
        QStringLiteral("ON TV"), QStringLiteral("ON COMPUTER"), QStringLiteral("ON SPEAKERPHONE"),
        QStringLiteral("OVER INTERCOM") };
    return extensions;
}

// The name cue gives when no other cue of its scene or of the screenplay gives it: a name
// still being typed, which the lists of names already hold as soon as it is typed.
QString nameGivenOnlyBy(const SceneElement *cue, const Scene *scene, const Screenplay *screenplay)
{
    const QString name = CharacterElementMap::nameOf(cue, SceneElement::Character);
    if (name.isEmpty())
        return name;
    // The cue itself is skipped by pointer, not by name, so a second cue with the same name in
    // this scene still counts as giving it.
    for (int i = 0; i < scene->elementCount(); ++i) {
        const SceneElement *other = scene->elementAt(i);
        if (other != cue && other->type() == SceneElement::Character
            && CharacterElementMap::nameOf(other, SceneElement::Character) == name)
            return QString();
    }
    for (int i = 0; screenplay != nullptr && i < screenplay->elementCount(); ++i) {
        const ScreenplayElement *element = screenplay->elementAt(i);
        const Scene *other = element != nullptr ? element->scene() : nullptr;
        // This scene is passed over because its characterNames() can already contain the name from
        // the very cue being typed; the loop above has searched it cue by cue.
        if (other != nullptr && other != scene && other->characterNames().contains(name))
            return QString();
    }
    return name;
}

} // namespace

void SceneDocumentBinder::evaluateAutoCompleteHints()
{
    QTextDocument *doc = document();
    if (m_textDocument.isNull() || doc == nullptr || m_currentElement == nullptr
        || m_cursorPosition < 0) {
        setAutoCompleteHints({}, {});
        // setAutoCompleteHints() returns early when the lists are already empty, so the prefix is
        // cleared separately.
        clearCompletionPrefix();
        return;
    }

    const QTextBlock block = doc->findBlock(m_cursorPosition);
    const QString text = block.text();
    QStringList hints;
    QStringList priorityHints;
    QString prefix;
    CompletionMode mode = NoCompletionMode;
    int start = block.position();
    int end = m_cursorPosition;

    const QString marker = QStringLiteral(" (");
    const QStringList sceneNames = m_scene.isNull() ? QStringList() : m_scene->characterNames();
    switch (m_currentElement->type()) {
    case SceneElement::Character:
        // A text of just " (" has no name in front of the bracket and is therefore treated as a
        // name being typed.
        if (text == marker || !text.contains(marker)) {
            hints = m_characterNames;
            priorityHints = sceneNames;
            // The cue being typed is no name to complete to: taken for a whole name, it would
            // close the list on the first letter.
            const QString typed = m_scene.isNull()
                ? QString()
                : nameGivenOnlyBy(m_currentElement, m_scene,
                    m_screenplayElement.isNull() ? nullptr : m_screenplayElement->screenplay());
            if (!typed.isEmpty()) {
                // These are local copies, so the binder's own list keeps the name. If only this
                // cue says "J", the entry "J" goes while "JOHN" stays on offer.
                hints.removeAll(typed);
                priorityHints.removeAll(typed);
            }
            prefix = text;
            mode = CharacterNameCompletionMode;
        } else {
            const int markerStart = doc->find(marker, block.position()).selectionStart();
            // The cursor's side of the marker decides what is completed; exactly at the marker's
            // start it still counts as being in the name.
            if (markerStart < m_cursorPosition) {
                hints = characterExtensions();
                priorityHints = characterExtensions();
                // The range begins after the space and bracket. For "JOHN (V.O" in a block at
                // position 100 the marker is at 104, start is 106 and the prefix is "V.O".
                start = markerStart + int(marker.length());
                prefix = text.mid(start - block.position()).simplified();
            } else {
                hints = m_characterNames;
                priorityHints = sceneNames;
                prefix = text.left(m_cursorPosition - block.position()).trimmed();
                // The prefix stops at the cursor but the range runs to the marker. With the cursor
                // at 102 in "JOHN (V.O.)" and the block at 100, the prefix is "JO" while the range
                // 100 to 104 covers all of "JOHN".
                end = markerStart;
            }
            mode = markerStart < m_cursorPosition ? CharacterBracketNotationCompletionMode
                                                  : CharacterNameCompletionMode;
        }
        break;
    case SceneElement::Shot:
        hints = m_shots;
        prefix = text;
        mode = ShotCompletionMode;
        break;
    case SceneElement::Transition:
        hints = m_transitions;
        prefix = text;
        mode = TransitionCompletionMode;
        break;
    default:
        break;
    }

    // The hints go first because an empty list clears the stored prefix. Done after the comparison
    // below, that would wipe a prefix just stored, for instance for a shot when no shots are
    // known.
    setAutoCompleteHints(hints, priorityHints);

    // The boundaries are stored only together with a new prefix.
    if (prefix != m_completionPrefix) {
        m_completionPrefix = prefix;
        m_completionPrefixStart = start;
        m_completionPrefixEnd = end;
        emit completionPrefixChanged();
    }
    if (mode != m_completionMode) {
        m_completionMode = mode;
        emit completionModeChanged();
    }
}

void SceneDocumentBinder::setAutoCompleteHints(
    const QStringList &hints, const QStringList &priorityHints)
{
    // Priority hints are dropped when there are no hints, so they never stand alone.
    const QStringList priority = hints.isEmpty() ? QStringList() : priorityHints;
    if (m_autoCompleteHints == hints && m_priorityAutoCompleteHints == priority)
        return;
    m_autoCompleteHints = hints;
    m_priorityAutoCompleteHints = priority;
    emit autoCompleteHintsChanged();
    if (hints.isEmpty())
        clearCompletionPrefix();
}

void SceneDocumentBinder::clearCompletionPrefix()
{
    if (m_completionPrefix.isEmpty())
        return;
    m_completionPrefix.clear();
    // A position of -1 stands for no range, as there is no prefix left to replace.
    m_completionPrefixStart = -1;
    m_completionPrefixEnd = -1;
    emit completionPrefixChanged();
}
