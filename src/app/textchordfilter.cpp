#include "app/textchordfilter.h"

#include "core/utilskeycombinations.h"

#include <QKeyEvent>

namespace {

// QKeyEvent has no setter for its text; a derived class may name the protected member.
struct ChordKeyEventText : QKeyEvent
{
    static void clear(QKeyEvent *event) { (event->*(&ChordKeyEventText::m_text)).clear(); }
};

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

bool TextChordFilter::eventFilter(QObject *watched, QEvent *event)
{
    // Only the press types; the shortcut override before it must reach the item unchanged.
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *keyEvent = static_cast<QKeyEvent *>(event);
    if (isChordText(keyEvent) && isTextItem(watched))
        ChordKeyEventText::clear(keyEvent);
    return false;
}
