#pragma once

#include "colorscheme.h"
#include "utilskeycombinations.h"

#include <QImage>
#include <QKeySequence>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqml.h>

class QJSEngine;
class QQmlEngine;
class QQuickItem;
Q_MOC_INCLUDE(<QQuickItem>)

namespace Utils {

// Registers QImage with QML as the value type "image".
struct QImageValueType
{
    Q_GADGET
    QML_FOREIGN(QImage)
    QML_VALUE_TYPE(image)
};

// Themed icons, keyboard shortcuts in portable and native text, and small GUI helpers.
class Gui : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Gui)
    QML_SINGLETON

public:
    explicit Gui(QObject *parent = nullptr);
    static Gui *create(QQmlEngine *, QJSEngine *);

    // The URL of the colour-scheme variant of a resource icon ("qrc:/..."), served by the
    // themed-icon image provider; file paths and web URLs come back unchanged.
    Q_INVOKABLE static QString themedIcon(const QString &source, ColorScheme::Value colorScheme);
    // The name under which the themed-icon image provider is installed.
    static QString themedIconProviderName() { return QStringLiteral("icon"); }

    // Key sequences of up to four keys, as portable text or as a sequence.
    Q_INVOKABLE static QString shortcut(int k1, int k2, int k3, int k4);
    Q_INVOKABLE static QString shortcut(int k1, int k2, int k3) { return shortcut(k1, k2, k3, 0); }
    Q_INVOKABLE static QString shortcut(int k1, int k2) { return shortcut(k1, k2, 0, 0); }
    Q_INVOKABLE static QString shortcut(int k1) { return shortcut(k1, 0, 0, 0); }

    Q_INVOKABLE static QKeySequence keySequence(int k1, int k2, int k3, int k4);
    Q_INVOKABLE static QKeySequence keySequence(int k1, int k2, int k3)
    {
        return keySequence(k1, k2, k3, 0);
    }
    Q_INVOKABLE static QKeySequence keySequence(int k1, int k2)
    {
        return keySequence(k1, k2, 0, 0);
    }
    Q_INVOKABLE static QKeySequence keySequence(int k1) { return keySequence(k1, 0, 0, 0); }

    // A portable shortcut broken into the first key's modifiers and the key codes.
    Q_INVOKABLE static Utils::KeyCombinations keyCombinations(const QString &shortcut);

    // The platform's first binding of a QKeySequence::StandardKey.
    Q_INVOKABLE static QString standardShortcut(int standardKey);
    Q_INVOKABLE static QKeySequence standardKeySequence(int standardKey);

    // A portable shortcut in the platform's own text; empty when it parses to nothing.
    Q_INVOKABLE static QString nativeShortcut(const QString &shortcut);

    // A shortcut given as text (native or portable) or as a key sequence, as portable text;
    // empty for anything that is no valid key sequence.
    Q_INVOKABLE static QString portableShortcut(const QVariant &shortcut);

    // The text of a menu entry or tool tip as [label] or [label, portable shortcut]. The
    // shortcut follows the label in parentheses (anything after the last ")" is dropped) or
    // after a tab. A text whose shortcut part is no key sequence comes back whole, and one
    // whose shortcut reads "undefined" as its label alone.
    Q_INVOKABLE static QStringList splitLabelAndShortcut(const QString &text);

    Q_INVOKABLE static bool acceptsTextInput(QQuickItem *item);

    // The popup that Escape is to close among the popups shown in overlay (a window's
    // overlay): the topmost open menu, else the topmost other open popup whose close policy
    // names Escape. Null when there is none, and when the topmost open popup is modal or
    // holds the keyboard focus, as Escape reaches that one by itself. Tool tips do not count.
    Q_INVOKABLE static QObject *popupToCloseOnEscape(QQuickItem *overlay);

    // Writes message and a newline to standard output, in the local 8-bit encoding.
    Q_INVOKABLE static void log(const QString &message);

    Q_PROPERTY(QImage emptyQImage READ emptyQImage CONSTANT)
    static QImage emptyQImage() { return QImage(); }
};

} // namespace Utils
