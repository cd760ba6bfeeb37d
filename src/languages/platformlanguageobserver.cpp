/*
 * Mirrors the keyboard layout backend's active language code into a QML item and resolves it to a
 * Language on request. Only the code is stored; the Language is looked up on each read.
 */
#include "languages/platformlanguageobserver.h"

#include "languages/availablelanguages.h"
#include "languages/keyboardlayoutbackend.h"
#include "languages/languageengine.h"
#include "languages/supportedlanguages.h"

#include <QTimer>

PlatformLanguageObserver::PlatformLanguageObserver(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(QQuickItem::ItemHasContents, false);
    // Passing this as the context cancels the call if the item is destroyed first.
    QTimer::singleShot(0, this, &PlatformLanguageObserver::observe);
}

PlatformLanguageObserver::~PlatformLanguageObserver() = default;

Language PlatformLanguageObserver::activeLanguage() const
{
    const LanguageEngine *engine = LanguageEngine::instance();
    if (m_activeLanguageCode < 0 || engine == nullptr)
        return Language();
    const Language supported = engine->supportedLanguages()->findLanguage(m_activeLanguageCode);
    if (supported.isValid())
        return supported;
    return engine->availableLanguages()->findLanguage(m_activeLanguageCode);
}

void PlatformLanguageObserver::observe()
{
    KeyboardLayoutBackend *backend = KeyboardLayoutBackend::instance();
    // Without a backend at this moment nothing is connected, so the code stays -1.
    if (backend == nullptr)
        return;
    // Reads the code once by hand, since the signal reports only later changes.
    updateActiveLanguageCode();
    connect(backend, &KeyboardLayoutBackend::activeLanguageChanged, this,
        &PlatformLanguageObserver::updateActiveLanguageCode);
}

void PlatformLanguageObserver::updateActiveLanguageCode()
{
    const KeyboardLayoutBackend *backend = KeyboardLayoutBackend::instance();
    const int code = backend != nullptr ? backend->activeLanguageCode() : -1;
    // An unchanged code emits nothing, so bindings on both properties are not evaluated again.
    if (code == m_activeLanguageCode)
        return;
    m_activeLanguageCode = code;
    emit activeLanguageCodeChanged();
}

#include "moc_platformlanguageobserver.cpp"
