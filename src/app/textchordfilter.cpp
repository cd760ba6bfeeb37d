#include "app/textchordfilter.h"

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
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    // Control characters (Ctrl+C gives U+0003 under X11) are never typed anyway.
    const QList<uint> codePoints = text.toUcs4();
    for (const uint codePoint : codePoints) {
        if (!QChar::isPrint(char32_t(codePoint)))
            return false;
    }

    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers.testFlag(Qt::GroupSwitchModifier))
        return false;
    const bool control = modifiers.testFlag(Qt::ControlModifier);
    const bool alt = modifiers.testFlag(Qt::AltModifier);
    const bool meta = modifiers.testFlag(Qt::MetaModifier);
    if (control && alt && !meta)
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
