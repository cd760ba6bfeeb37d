/*
 * Decides which actions have an editable shortcut, finds their defaults, and carries the user's
 * differences to and from a JSON file. The test for an editable action guards reading a default,
 * restoring it and applying the file. Applying writes the actions' properties and leaves the
 * entries alone; those change through record(), and save() turns them into the file.
 */
#include "app/shortcutoverrides.h"

#include "app/actionmanager.h"
#include "app/actionproperties.h"
#include "core/utilsgui.h"
#include "core/utilsplatform.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaProperty>
#include <QSaveFile>

namespace {

// A QML readonly property: readable, of that type, not writable.
bool declaresReadOnlyActionProperty(const QObject *action, const char *name, int typeId)
{
    if (!declaresReadableActionProperty(action, name, typeId))
        return false;
    return !declaredActionProperty(action, name).isWritable();
}

} // namespace

bool isActionShortcutEditable(QObject *action)
{
    if (ActionManager::managerOf(action) == nullptr || action->objectName().isEmpty())
        return false;
    // A read-only string default is enough by itself; the value of allowShortcut counts when there
    // is none.
    if (declaresReadOnlyActionProperty(action, ActionProperty::defaultShortcut, QMetaType::QString))
        return true;
    return declaresReadOnlyActionProperty(action, ActionProperty::allowShortcut, QMetaType::Bool)
        && readActionProperty(action, ActionProperty::allowShortcut).toBool();
}

QKeySequence defaultActionShortcut(QObject *action)
{
    if (!isActionShortcutEditable(action))
        return QKeySequence();
    const QVariant value = readActionProperty(action, ActionProperty::defaultShortcut);
    if (!value.isValid())
        return QKeySequence();
    if (value.typeId() == QMetaType::QString)
        return QKeySequence::fromString(value.toString(), QKeySequence::PortableText);
    // An action that is editable through allowShortcut may declare its default with a type other
    // than string, such as a key sequence.
    return value.value<QKeySequence>();
}

bool restoreActionShortcut(QObject *action)
{
    if (!isActionShortcutEditable(action))
        return false;

    const QKeySequence defaultShortcut = defaultActionShortcut(action);
    const QVariant current = readActionProperty(action, ActionProperty::shortcut);
    // Without a default, restoring means clearing: an invalid value is written, and nothing is
    // when the action has no shortcut now.
    if (defaultShortcut.isEmpty()) {
        if (current.isValid() && !Utils::Gui::portableShortcut(current).isEmpty())
            return writeActionProperty(action, ActionProperty::shortcut, QVariant());
        return false;
    }

    // Compared as key sequences, not as text, so that "ctrl+s" and "Ctrl+S" count as equal and
    // cause no write.
    const QKeySequence currentShortcut
        = QKeySequence::fromString(current.toString(), QKeySequence::PortableText);
    if (currentShortcut == defaultShortcut)
        return false;
    return writeActionProperty(
        action, ActionProperty::shortcut, defaultShortcut.toString(QKeySequence::PortableText));
}

QString ShortcutOverrides::filePath(const QString &groupName)
{
    if (groupName.isEmpty())
        return QString();
    return Utils::Platform::configPath(
        QStringLiteral("shortcuts/") + groupName + QStringLiteral(".json"));
}

void ShortcutOverrides::record(QObject *action, const QKeySequence &shortcut)
{
    const QString name = action->objectName();
    const QString text = shortcut.toString(QKeySequence::PortableText);
    if (m_entries.value(name).toString() == text)
        return;
    // With the default Ctrl+S, recording Ctrl+T stores an entry and recording Ctrl+S afterwards
    // removes it, so a later change of the default still reaches this action.
    if (shortcut == defaultActionShortcut(action))
        m_entries.remove(name);
    else
        m_entries.insert(name, text);
}

void ShortcutOverrides::apply(const QString &path, const QList<QObject *> &actions)
{
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QFile::ReadOnly))
        return;
    // Malformed JSON parses to a null document, whose object is empty, and ends at the next test.
    const QJsonObject stored = QJsonDocument::fromJson(file.readAll()).object();
    if (stored.isEmpty())
        return;

    for (QObject *action : actions) {
        const auto it = stored.constFind(action->objectName());
        if (it == stored.constEnd())
            continue;
        const QString text = it.value().toVariant().toString();
        if (!text.isEmpty() && isActionShortcutEditable(action))
            writeActionProperty(action, ActionProperty::shortcut, text);
    }
}

bool ShortcutOverrides::save(const QString &path) const
{
    if (path.isEmpty())
        return false;
    // A file left behind would bring the old shortcuts back when it is next applied; one that does
    // not exist already counts as success.
    if (m_entries.isEmpty())
        return !QFile::exists(path) || QFile::remove(path);

    QJsonObject object;
    for (auto it = m_entries.constBegin(); it != m_entries.constEnd(); ++it)
        object.insert(it.key(), it.value().toString());

    // QSaveFile writes to a temporary file and replaces the target in commit(), which also fails
    // after an earlier write error; the result of write() therefore needs no test of its own.
    QSaveFile file(path);
    if (!file.open(QSaveFile::WriteOnly))
        return false;
    file.write(QJsonDocument(object).toJson(QJsonDocument::Indented));
    return file.commit();
}
