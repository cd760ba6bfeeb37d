/*
 * Converts shortcuts between key codes, portable text and native text, builds themed icon URLs,
 * and picks the popup that Escape should close. Shortcut text goes through QKeySequence in both
 * directions; splitLabelAndShortcut() relies on portableShortcut() to decide whether a piece of
 * text is a shortcut at all. The functions are static and keep no state between calls.
 */
#include "utilsgui.h"

#include "utilsinstance.h"

#include <QMetaProperty>
#include <QQuickItem>

#include <algorithm>
#include <cstdio>

namespace Utils {

namespace {

// Keeps the low 25 bits, which hold the key itself; Qt's modifier flags start at the next bit,
// 0x02000000.
constexpr int KeyCodeMask = 0x01ffffff;

// QKeySequence::fromString() stores Qt::Key_unknown for text it cannot parse, so a sequence that
// is not empty may still be no shortcut.
bool hasUnknownKey(const QKeySequence &sequence)
{
    for (int i = 0; i < sequence.count(); ++i) {
        if (sequence[i].key() == Qt::Key_unknown)
            return true;
    }
    return false;
}

} // namespace

Gui::Gui(QObject *parent) : QObject(parent) { }

Gui *Gui::create(QQmlEngine *, QJSEngine *)
{
    return processInstance<Gui>();
}

QString Gui::themedIcon(const QString &source, ColorScheme::Value colorScheme)
{
    if (source.isEmpty())
        return source;

    const QString prefix =
            QStringLiteral("image://") + themedIconProviderName() + QLatin1Char('/');
    QString s = source;
    if (s.startsWith(prefix))
        s = s.mid(prefix.size());

    const QString folder = colorScheme == ColorScheme::Dark ? QStringLiteral("dark/")
                                                            : QStringLiteral("light/");
    if (s.startsWith(folder))
        s = s.mid(folder.size());

    if (s.startsWith(QLatin1String("qrc:/")))
        return prefix + folder + s;
    return s;
}

// A zero stands for no key and ends the sequence, which the overloads with fewer keys rely on.
QString Gui::shortcut(int k1, int k2, int k3, int k4)
{
    return QKeySequence(k1, k2, k3, k4).toString(QKeySequence::PortableText);
}

QKeySequence Gui::keySequence(int k1, int k2, int k3, int k4)
{
    return QKeySequence(k1, k2, k3, k4);
}

KeyCombinations Gui::keyCombinations(const QString &shortcut)
{
    KeyCombinations result;
    const QKeySequence sequence = QKeySequence::fromString(shortcut, QKeySequence::PortableText);

    QList<int> keyCodes;
    QStringList keys;
    for (int i = 0; i < sequence.count(); ++i) {
        const int combined = sequence[i].toCombined();
        if (i == 0) {
            result.setControlModifier(combined & Qt::ControlModifier);
            result.setAltModifier(combined & Qt::AltModifier);
            result.setShiftModifier(combined & Qt::ShiftModifier);
            result.setMetaModifier(combined & Qt::MetaModifier);
        }
        const int code = combined & KeyCodeMask;
        // A zero code is left out of both lists, so keyCodes and keys keep matching indexes.
        if (code != 0) {
            keyCodes.append(code);
            keys.append(QKeySequence(code).toString(QKeySequence::PortableText));
        }
    }
    result.setKeyCodes(keyCodes);
    result.setKeys(keys);
    return result;
}

QString Gui::standardShortcut(int standardKey)
{
    return standardKeySequence(standardKey).toString(QKeySequence::PortableText);
}

QKeySequence Gui::standardKeySequence(int standardKey)
{
    // value(0) gives an empty sequence when the platform has no binding for the key, and
    // standardShortcut() then returns empty text.
    return QKeySequence::keyBindings(QKeySequence::StandardKey(standardKey)).value(0);
}

QString Gui::nativeShortcut(const QString &shortcut)
{
    if (shortcut.isEmpty())
        return QString();
    const QKeySequence sequence = QKeySequence::fromString(shortcut, QKeySequence::PortableText);
    return sequence.isEmpty() ? QString() : sequence.toString(QKeySequence::NativeText);
}

QString Gui::portableShortcut(const QVariant &shortcut)
{
    if (shortcut.isNull() || !shortcut.isValid())
        return QString();

    QKeySequence sequence;
    // Strings are handled apart from other convertible values so that they are trimmed and get two
    // readings: native text first, then portable text if that yields nothing or an unknown key.
    if (shortcut.typeId() == QMetaType::QString) {
        const QString text = shortcut.toString().trimmed();
        sequence = QKeySequence::fromString(text, QKeySequence::NativeText);
        if (sequence.isEmpty() || hasUnknownKey(sequence))
            sequence = QKeySequence::fromString(text, QKeySequence::PortableText);
    } else if (shortcut.canConvert<QKeySequence>()) {
        sequence = shortcut.value<QKeySequence>();
    } else {
        return QString();
    }

    // Checked once more because the portable reading, or a sequence passed in directly, can hold
    // an unknown key too.
    if (sequence.isEmpty() || hasUnknownKey(sequence))
        return QString();
    return sequence.toString(QKeySequence::PortableText);
}

QStringList Gui::splitLabelAndShortcut(const QString &text)
{
    QString label;
    QString shortcut;
    const qsizetype open = text.indexOf(QLatin1Char('('));
    // A parenthesis at index 0 leaves no label before it, so such text goes to the tab branch. In
    // "Open (Ctrl+O)" open is 5 and close is 12, giving the six characters "Ctrl+O" and the label
    // "Open".
    if (open > 0) {
        const qsizetype close = text.lastIndexOf(QLatin1Char(')'));
        // Without a closing parenthesis the text's last character is taken for it.
        const qsizetype end = close > open ? close : text.size() - 1;
        // For text ending in "(" the length comes out as -1, which mid() takes as everything to
        // the end; the clamp makes it an empty shortcut.
        shortcut = text.mid(open + 1, qMax<qsizetype>(0, end - open - 1)).trimmed();
        label = text.left(open).trimmed();
    } else {
        const QStringList pieces = text.split(QLatin1Char('\t'));
        label = pieces.first().trimmed();
        if (pieces.size() > 1)
            shortcut = pieces.last().trimmed();
    }

    // What a missing shortcut becomes when a caller joins it to a label in script.
    if (shortcut == QLatin1String("undefined"))
        return { label };

    const QString portable = shortcut.isEmpty() ? QString() : portableShortcut(shortcut);
    // Text without any shortcut also ends here and comes back untrimmed.
    if (portable.isEmpty())
        return { text };
    return { label, portable };
}

bool Gui::acceptsTextInput(QQuickItem *item)
{
    return item && item->flags().testFlag(QQuickItem::ItemAcceptsInputMethod);
}

QObject *Gui::popupToCloseOnEscape(QQuickItem *overlay)
{
    if (overlay == nullptr)
        return nullptr;
    // Drawn in order of z, then of their place among the overlay's children.
    QList<QQuickItem *> items = overlay->childItems();
    // The stable sort keeps siblings of equal z in child order, so walking the list backwards
    // meets the topmost item first.
    std::stable_sort(items.begin(), items.end(),
        [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });

    // A popup's item has the popup for its object parent.
    QList<QObject *> shown;
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        QObject *popup = (*it)->parent();
        if ((*it)->isVisible() && popup != nullptr && popup->inherits("QQuickPopup")
            && !popup->inherits("QQuickToolTip") && !shown.contains(popup)) {
            // Applies to the first popup found, the topmost one; a modal or focused popup further
            // down does not end the search.
            if (shown.isEmpty()
                && (popup->property("modal").toBool() || (*it)->hasActiveFocus()))
                return nullptr;
            shown.append(popup);
        }
    }
    // Menus get a pass of their own, so an open menu wins even when another popup lies above it,
    // and its close policy is not consulted.
    for (QObject *popup : std::as_const(shown)) {
        if (popup->inherits("QQuickMenu"))
            return popup;
    }
    for (QObject *popup : std::as_const(shown)) {
        const QMetaObject *meta = popup->metaObject();
        const QMetaProperty policy = meta->property(meta->indexOfProperty("closePolicy"));
        const int escape = policy.enumerator().keyToValue("CloseOnEscape");
        // keyToValue() returns -1 when the property or the key is missing. All bits of -1 are set,
        // so without the first test it would match any policy other than zero.
        if (escape > 0 && (policy.read(popup).toInt() & escape) != 0)
            return popup;
    }
    return nullptr;
}

void Gui::log(const QString &message)
{
    // Written by length and not as a format string, so percent signs come out as they are. The
    // flush makes the line appear at once even when output goes to a pipe.
    const QByteArray bytes = message.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace Utils

#include "moc_utilsgui.cpp"
