#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace Utils {

// A shortcut broken into its modifiers (those of the first key) and its key codes.
class KeyCombinations
{
    Q_GADGET
    QML_VALUE_TYPE(queldaKeyCombinations)

    Q_PROPERTY(bool controlModifier READ controlModifier WRITE setControlModifier)
    Q_PROPERTY(bool shiftModifier READ shiftModifier WRITE setShiftModifier)
    Q_PROPERTY(bool altModifier READ altModifier WRITE setAltModifier)
    Q_PROPERTY(bool metaModifier READ metaModifier WRITE setMetaModifier)
    Q_PROPERTY(QStringList modifiers READ modifiers)
    Q_PROPERTY(QList<int> keyCodes READ keyCodes WRITE setKeyCodes)
    Q_PROPERTY(QStringList keys READ keys WRITE setKeys)

public:
    bool controlModifier() const { return m_controlModifier; }
    void setControlModifier(bool value) { m_controlModifier = value; }

    bool shiftModifier() const { return m_shiftModifier; }
    void setShiftModifier(bool value) { m_shiftModifier = value; }

    bool altModifier() const { return m_altModifier; }
    void setAltModifier(bool value) { m_altModifier = value; }

    bool metaModifier() const { return m_metaModifier; }
    void setMetaModifier(bool value) { m_metaModifier = value; }

    // "Meta", "Ctrl", "Alt", "Shift" for the set flags, in this order.
    QStringList modifiers() const;

    // Key codes without modifier bits (Qt::Key values).
    QList<int> keyCodes() const { return m_keyCodes; }
    void setKeyCodes(const QList<int> &value) { m_keyCodes = value; }

    // Portable text of each key code; plays no part in toShortcut() or toKeySequence().
    QStringList keys() const { return m_keys; }
    void setKeys(const QStringList &value) { m_keys = value; }

    // The flags go on the first key only; codes past the fourth are ignored.
    Q_INVOKABLE QString toShortcut() const;
    Q_INVOKABLE QKeySequence toKeySequence() const;

    bool operator==(const KeyCombinations &other) const;
    bool operator!=(const KeyCombinations &other) const { return !(*this == other); }

private:
    bool m_controlModifier = false;
    bool m_shiftModifier = false;
    bool m_altModifier = false;
    bool m_metaModifier = false;
    QList<int> m_keyCodes;
    QStringList m_keys;
};

// Whether a key's text is something to type: not empty, and no control character (Ctrl+C
// gives U+0003 under X11, Ctrl+T U+0014 on some systems).
bool isPrintableKeyText(const QString &text);

// Whether modifiers are those of AltGr, which writes letters on many keyboards: Qt's group
// switch (X11 sends AltGr as a level-three shift of its own), or, on Windows only, Control
// with Alt, as Windows reports AltGr. Elsewhere Control with Alt is a chord, not AltGr.
bool isAltGr(Qt::KeyboardModifiers modifiers);

} // namespace Utils

Q_DECLARE_METATYPE(Utils::KeyCombinations)
