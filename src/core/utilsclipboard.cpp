#include "utilsclipboard.h"

#include "utilsinstance.h"

#include <QClipboard>
#include <QGuiApplication>

namespace Utils {

Clipboard::Clipboard(QObject *parent) : QObject(parent) { }

Clipboard *Clipboard::create(QQmlEngine *, QJSEngine *)
{
    return processInstance<Clipboard>();
}

QClipboard *Clipboard::applicationClipboard()
{
    // Asking for the clipboard of a core application would reach for a platform that is not there.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return nullptr;
    return QGuiApplication::clipboard();
}

void Clipboard::set(const QString &text)
{
    if (QClipboard *clipboard = applicationClipboard())
        clipboard->setText(text, QClipboard::Clipboard);
}

QString Clipboard::get()
{
    QClipboard *clipboard = applicationClipboard();
    return clipboard ? clipboard->text(QClipboard::Clipboard) : QString();
}

} // namespace Utils

#include "moc_utilsclipboard.cpp"
