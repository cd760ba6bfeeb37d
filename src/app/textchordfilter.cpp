#include "app/textchordfilter.h"

#include "core/utilskeycombinations.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>

#include <optional>

namespace {

// QKeyEvent has no setter for its text; a derived class may name the protected member.
struct ChordKeyEventText : QKeyEvent
{
    static void clear(QKeyEvent *event) { (event->*(&ChordKeyEventText::m_text)).clear(); }
};

// For Alt+Backspace, the platform's key that deletes the word before the cursor; nothing for
// any other key, and where Alt+Backspace is that key already (macOS).
std::optional<QKeyCombination> wordDeletingKey(const QKeyEvent *event)
{
    if (event->key() != Qt::Key_Backspace
        || (event->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier)
        return std::nullopt;
    const QKeySequence altBackspace(Qt::AltModifier | Qt::Key_Backspace);
    const QList<QKeySequence> bindings = QKeySequence::keyBindings(QKeySequence::DeleteStartOfWord);
    if (bindings.isEmpty() || bindings.contains(altBackspace))
        return std::nullopt;
    return bindings.first()[0];
}

} // namespace

TextChordFilter::TextChordFilter(QObject *parent)
    : QObject(parent)
{
}

TextChordFilter::~TextChordFilter() = default;

bool TextChordFilter::isChordText(const QKeyEvent *event)
{
    // Control characters are never typed anyway.
    if (!Utils::isPrintableKeyText(event->text()))
        return false;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool control = modifiers.testFlag(Qt::ControlModifier);
    const bool alt = modifiers.testFlag(Qt::AltModifier);
    const bool meta = modifiers.testFlag(Qt::MetaModifier);
    if (Utils::isAltGr(modifiers) && !meta)
        return false;
#ifdef Q_OS_MACOS
    return control || meta;
#else
    return control || alt || meta;
#endif
}

bool TextChordFilter::isTextItem(const QObject *object)
{
    return object != nullptr
        && (object->inherits("QQuickTextInput") || object->inherits("QQuickTextEdit"));
}

bool TextChordFilter::focusClaimsKey(const QKeyEvent *event)
{
    return wordDeletingKey(event).has_value() && isTextItem(QGuiApplication::focusObject());
}

bool TextChordFilter::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::ShortcutOverride) || !isTextItem(watched))
        return false;
    auto *keyEvent = static_cast<QKeyEvent *>(event);

    if (const std::optional<QKeyCombination> key = wordDeletingKey(keyEvent)) {
        // Claimed before its press, so that no shortcut takes it from the text.
        if (type == QEvent::ShortcutOverride) {
            keyEvent->accept();
            return true;
        }
        QKeyEvent press(QEvent::KeyPress, key->key(), key->keyboardModifiers());
        QCoreApplication::sendEvent(watched, &press);
        keyEvent->setAccepted(press.isAccepted());
        return true;
    }

    // Only the press types; the shortcut override before it must reach the item unchanged.
    if (type == QEvent::KeyPress && isChordText(keyEvent))
        ChordKeyEventText::clear(keyEvent);
    return false;
}
