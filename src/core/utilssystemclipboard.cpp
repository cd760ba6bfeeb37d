/*
 * Passes text between QML and the application's clipboard, holding no copy, so that a read gives
 * the current content.
 */
#include "utilssystemclipboard.h"

#include "utilsclipboard.h"

#include <QClipboard>

namespace Utils {

SystemClipboard::SystemClipboard(QObject *parent)
    : QObject(parent), m_clipboard(Clipboard::applicationClipboard())
{
    // The signal's mode argument is dropped, so a change of another clipboard mode also emits
    // textChanged().
    if (m_clipboard)
        connect(m_clipboard, &QClipboard::changed, this, &SystemClipboard::textChanged);
}

SystemClipboard::~SystemClipboard() = default;

void SystemClipboard::setText(const QString &value)
{
    if (m_clipboard)
        m_clipboard->setText(value, QClipboard::Clipboard);
}

QString SystemClipboard::text() const
{
    return m_clipboard ? m_clipboard->text(QClipboard::Clipboard) : QString();
}

} // namespace Utils

#include "moc_utilssystemclipboard.cpp"
