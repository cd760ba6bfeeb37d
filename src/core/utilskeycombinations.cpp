/*
 * Turns the stored modifier flags and key codes back into a key sequence or portable text, and
 * classifies key input by its text and modifiers. toShortcut() builds on toKeySequence(), so both
 * follow the same rules; the two free functions use no stored state.
 */
#include "utilskeycombinations.h"

#include <algorithm>

namespace Utils {

QStringList KeyCombinations::modifiers() const
{
    QStringList result;
    if (m_metaModifier)
        result << QStringLiteral("Meta");
    if (m_controlModifier)
        result << QStringLiteral("Ctrl");
    if (m_altModifier)
        result << QStringLiteral("Alt");
    if (m_shiftModifier)
        result << QStringLiteral("Shift");
    return result;
}

QKeySequence KeyCombinations::toKeySequence() const
{
    // Modifiers without any key make no shortcut, so toShortcut() returns empty text for them.
    if (m_keyCodes.isEmpty())
        return QKeySequence();

    // Key codes and modifier flags use separate bits, so OR joins them: S (0x53) with Control
    // (0x04000000) becomes 0x04000053.
    int first = m_keyCodes.first();
    if (m_metaModifier)
        first |= Qt::MetaModifier;
    if (m_controlModifier)
        first |= Qt::ControlModifier;
    if (m_altModifier)
        first |= Qt::AltModifier;
    if (m_shiftModifier)
        first |= Qt::ShiftModifier;
    // value() gives 0 past the end of the list, which ends the sequence there.
    return QKeySequence(first, m_keyCodes.value(1), m_keyCodes.value(2), m_keyCodes.value(3));
}

QString KeyCombinations::toShortcut() const
{
    const QKeySequence sequence = toKeySequence();
    return sequence.isEmpty() ? QString() : sequence.toString(QKeySequence::PortableText);
}

bool KeyCombinations::operator==(const KeyCombinations &other) const
{
    return m_controlModifier == other.m_controlModifier
            && m_shiftModifier == other.m_shiftModifier && m_altModifier == other.m_altModifier
            && m_metaModifier == other.m_metaModifier && m_keyCodes == other.m_keyCodes
            && m_keys == other.m_keys;
}

bool isPrintableKeyText(const QString &text)
{
    // Needed because all_of() is true for an empty range.
    if (text.isEmpty())
        return false;
    // Whole code points are tested, since half of a surrogate pair does not count as printable.
    const QList<uint> codePoints = text.toUcs4();
    return std::all_of(codePoints.cbegin(), codePoints.cend(),
        [](uint codePoint) { return QChar::isPrint(char32_t(codePoint)); });
}

bool isAltGr(Qt::KeyboardModifiers modifiers)
{
    if (modifiers.testFlag(Qt::GroupSwitchModifier))
        return true;
#ifdef Q_OS_WIN
    return modifiers.testFlag(Qt::ControlModifier) && modifiers.testFlag(Qt::AltModifier);
#else
    return false;
#endif
}

} // namespace Utils

#include "moc_utilskeycombinations.cpp"
