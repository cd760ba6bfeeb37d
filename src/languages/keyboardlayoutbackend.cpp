/*
 * Keeps the list of installed keyboard layouts and answers questions about it, while derived
 * classes do the actual reading and switching. An event filter on the application object calls
 * refreshLayouts() when the program becomes active, and the look-ups and activations work on the
 * list held since the last change. The process-wide instance sits in a slot guarded by a mutex and
 * is either set from outside or made on first use.
 */
#include "languages/keyboardlayoutbackend.h"

#include "languages/abstracttransliterationengine.h"
#include "languages/localekeyboardlayoutbackend.h"
#include "languages/transliterationoption.h"

#include <QCoreApplication>
#include <QEvent>
#include <QtGui/qevent.h>
#include <QLocale>
#include <QMutex>
#include <QPointer>

namespace {

struct KeyboardLayoutBackendSlot
{
    QMutex mutex;
    QPointer<KeyboardLayoutBackend> backend;
    bool chosen = false; // once set or made, a destroyed backend is not made again
};

KeyboardLayoutBackendSlot &keyboardLayoutBackendSlot()
{
    // A local static is built on the first call, so the slot is ready however early another static
    // object asks for it.
    static KeyboardLayoutBackendSlot slot;
    return slot;
}

} // namespace

KeyboardLayoutBackend *KeyboardLayoutBackend::instance()
{
    KeyboardLayoutBackendSlot &slot = keyboardLayoutBackendSlot();
    const QMutexLocker locker(&slot.mutex);
    if (!slot.chosen) {
        slot.chosen = true;
        // The mutex is held while the backend is built and is not recursive, so that constructor
        // must not call instance() or setInstance(); it would wait for itself.
        slot.backend
            = new LocaleKeyboardLayoutBackend(QLocale::system(), QCoreApplication::instance());
    }
    return slot.backend;
}

void KeyboardLayoutBackend::setInstance(KeyboardLayoutBackend *backend)
{
    KeyboardLayoutBackendSlot &slot = keyboardLayoutBackendSlot();
    const QMutexLocker locker(&slot.mutex);
    slot.chosen = true;
    slot.backend = backend;
}

KeyboardLayoutBackend::KeyboardLayoutBackend(QObject *parent)
    : QObject(parent)
{
    // Without an application object no filter is installed, and the list is then not refreshed on
    // activation. readLayouts() is pure virtual and cannot be called from this constructor, so the
    // list starts empty.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

KeyboardLayoutBackend::~KeyboardLayoutBackend() = default;

bool KeyboardLayoutBackend::refreshLayouts()
{
    const QList<KeyboardLayout> layouts = readLayouts();
    if (layouts.isEmpty())
        return false;

    // Only added, removed or reordered layouts count: a new default layout
    // alone leaves the list as it was.
    bool changed = layouts.size() != m_layouts.size();
    // The loop runs only when both lists have the same size, so i is valid in each. Held ids a, b
    // against new ids b, a differ at index 0 and count as a change.
    for (qsizetype i = 0; !changed && i < layouts.size(); ++i)
        changed = layouts.at(i).id != m_layouts.at(i).id;
    if (!changed)
        return false;

    // Stored before the signal, so a slot that calls layouts() sees the new list.
    m_layouts = layouts;
    emit textInputSourcesChanged();
    return true;
}

int KeyboardLayoutBackend::activeLanguageCode() const
{
    const QString id = activeLayoutId();
    for (const KeyboardLayout &layout : m_layouts) {
        if (layout.id == id)
            return layout.language;
    }
    return -1;
}

int KeyboardLayoutBackend::defaultLanguage() const
{
    for (const KeyboardLayout &layout : m_layouts) {
        if (layout.isDefault)
            return layout.language;
    }
    return -1;
}

QList<int> KeyboardLayoutBackend::layoutLanguages() const
{
    QList<int> languages;
    for (const KeyboardLayout &layout : m_layouts) {
        // Keeps the order of first appearance: layouts for English, Hindi and English give
        // English, Hindi.
        if (!languages.contains(layout.language))
            languages.append(layout.language);
    }
    return languages;
}

bool KeyboardLayoutBackend::activateLayout(const TransliterationOption &option)
{
    for (const KeyboardLayout &layout : std::as_const(m_layouts)) {
        if (layout.id != option.id())
            continue;
        // A layout that is already active counts as success without another switch.
        return layout.id == activeLayoutId() || switchToLayout(layout);
    }
    return false;
}

int KeyboardLayoutBackend::activateDefault(AbstractTransliterationEngine *platformEngine)
{
    for (const KeyboardLayout &layout : std::as_const(m_layouts)) {
        if (!layout.isDefault)
            continue;
        // Only the first default layout is tried. If the switch fails, or the layout's language is
        // unknown, control goes on to the English options below.
        if (switchToLayout(layout) && layout.language >= 0)
            return layout.language;
        break;
    }

    if (platformEngine != nullptr) {
        const QList<TransliterationOption> options = platformEngine->options(QLocale::English);
        if (!options.isEmpty() && platformEngine->activate(options.first()))
            return QLocale::English;
    }
    return -1;
}

bool KeyboardLayoutBackend::eventFilter(QObject *watched, QEvent *event)
{
    // The type is tested first because it is what makes the cast below valid. A filter on the
    // application object also sees events meant for other objects, hence the test of watched.
    if (event->type() == QEvent::ApplicationStateChange && watched == QCoreApplication::instance()
        && static_cast<QApplicationStateChangeEvent *>(event)->applicationState()
            == Qt::ApplicationActive)
        refreshLayouts();
    // The event is only observed; returning false lets it go on to its receiver.
    return false;
}

#include "moc_keyboardlayoutbackend.cpp"
