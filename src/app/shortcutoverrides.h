#pragma once

#include <QKeySequence>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

class QObject;

// An action's shortcut is editable when the action is in a group, has an objectName and
// declares either a QML "readonly property string defaultShortcut" or a
// "readonly property bool allowShortcut" that is true.
bool isActionShortcutEditable(QObject *action);

// The shortcut the action has when the user changed nothing: its "defaultShortcut" in
// portable text; empty when the shortcut is not editable or no default is declared.
QKeySequence defaultActionShortcut(QObject *action);

// Sets an editable action's shortcut back to its default. True when the shortcut was
// written; false when it is not editable or already the default.
bool restoreActionShortcut(QObject *action);

// The shortcuts a user gave the actions of one group, where they differ from the defaults:
// action objectName -> shortcut in portable text (an empty text clears a default). Kept
// between runs as one indented JSON object per group, members in order of name.
class ShortcutOverrides
{
public:
    // "shortcuts/<groupName>.json" beside the settings file; empty for an empty name.
    static QString filePath(const QString &groupName);

    const QMap<QString, QVariant> &entries() const { return m_entries; }

    // Records that the user gave the (editable) action this shortcut.
    void record(QObject *action, const QKeySequence &shortcut);

    // Writes the file's shortcuts into the matching editable actions; each write comes back
    // through record(). A missing, unreadable or malformed file holds nothing.
    static void apply(const QString &path, const QList<QObject *> &actions);

    // Rewrites the file from the entries, or deletes it when there are none. False when the
    // file could not be written or deleted; it is left as it was.
    bool save(const QString &path) const;

private:
    QMap<QString, QVariant> m_entries;
};
