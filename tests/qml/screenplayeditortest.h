#pragma once

#include "../languages/fakekeyboardlayoutbackend.h"

#include <QObject>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

class QQmlEngine;
class QQuickItem;

// What the screenplay editor's tests need of the test program, as the singleton EditorTest
// of the module QueldaEditorTest: the system's keyboard layouts, files to drop, drags and
// drops from the desktop, pointer gestures delivered in one go, and the settings file as the
// native side reads it.
class ScreenplayEditorTestSupport : public QObject
{
    Q_OBJECT

public:
    explicit ScreenplayEditorTestSupport(FakeKeyboardLayoutBackend *layouts,
                                         QObject *parent = nullptr);

    // Makes the system offer keyboard layouts of these locales ("en_US", "hi_IN"), the
    // first being the default.
    Q_INVOKABLE void setSystemLayouts(const QStringList &locales);

    // A new empty folder of that name in the home folder; its path.
    Q_INVOKABLE QString freshFolder(const QString &name) const;
    // Copies source to folder/name; the new path, or an empty string.
    Q_INVOKABLE QString copyFile(const QString &source, const QString &folder,
                                 const QString &name) const;
    // Writes text to folder/name; the new path, or an empty string.
    Q_INVOKABLE QString writeFile(const QString &folder, const QString &name,
                                  const QString &text) const;
    // Puts a plain file where the folder was, so that nothing can be saved into it.
    Q_INVOKABLE bool replaceWithFile(const QString &folderPath) const;

    // Drags the files over item as the desktop does, offering to copy them; whether the item
    // took the drag.
    Q_INVOKABLE bool dragFiles(QQuickItem *item, const QStringList &paths);
    // Drags the files over item and drops them there; whether the drop was accepted.
    Q_INVOKABLE bool dropFiles(QQuickItem *item, const QStringList &paths);

    // Presses at from (in item's coordinates), moves through the points and releases at the
    // last one, all before control returns to the event loop, so that no timer can run in
    // between however slowly the machine works.
    Q_INVOKABLE void dragWithMouse(QQuickItem *item, const QPointF &from,
                                   const QVariantList &points);

    // Presses and releases each key through the window system's path, all before control
    // returns to the event loop, so that no timer or frame comes between them however
    // slowly the machine works. A string entry types its characters; a number is a key code
    // (Qt.Key_Return).
    Q_INVOKABLE void typeInOneGo(QQuickItem *item, const QVariantList &keys);

    // Announces a new font for a script, as choosing one in the language settings does.
    Q_INVOKABLE void announceScriptFontChange();

    // The formats on the clipboard, and the clipboard replaced by these formats and their
    // data (text as UTF-8).
    Q_INVOKABLE QStringList clipboardFormats() const;
    Q_INVOKABLE void setClipboardData(const QVariantMap &formats);

    Q_INVOKABLE QVariant settingsValue(const QString &key) const;
    // The path of fileName in the folder for pictures to review, which is made when missing.
    Q_INVOKABLE QString artefactPath(const QString &fileName) const;

private:
    FakeKeyboardLayoutBackend *m_layouts = nullptr;
};

// Prepares the engine of each test file as the program prepares its own.
class ScreenplayEditorTestSetup : public QObject
{
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine *engine);
};
