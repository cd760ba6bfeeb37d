/*
 * Runs Qt Quick Test under the name screenplayeditor and gives its tests what QML cannot do alone:
 * files on disk, drag and drop events, pointer and key input without pauses, clipboard data and
 * fake keyboard layouts. File drags go straight to an item as events, while mouse and key input
 * passes through the window, which chooses the receiver. main() puts the fake layouts in place
 * before the singletons are created, and the support object changes that same backend later, when
 * a test asks for it.
 */
#include "screenplayeditortest.h"
#include "testwindowtheme.h"

#include "app/application.h"
#include "app/startup.h"
#include "core/utilsplatform.h"
#include "languages/languageengine.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLocale>
#include <QMimeData>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTest>
#include <QUrl>
#include <QtQuickTest>

#include <memory>

namespace {

// The caller owns the data and must keep it until the last event that carries it is handled, as
// the events hold a bare pointer.
std::unique_ptr<QMimeData> fileMimeData(const QStringList &paths)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data->setUrls(urls);
    return data;
}

QPointF itemCentre(const QQuickItem *item)
{
    return QPointF(item->width() / 2, item->height() / 2);
}

// Sends item a drag of the files as the desktop does, offering to copy them; whether the
// item took it.
bool enterWithFiles(QQuickItem *item, const QMimeData *data)
{
    // Sent straight to the item, so neither its place in the window nor what covers it matters.
    // The event starts out ignored, so it counts as taken only if a handler accepts it.
    QDragEnterEvent enter(itemCentre(item).toPoint(), Qt::CopyAction, data, Qt::LeftButton,
                          Qt::NoModifier);
    QCoreApplication::sendEvent(item, &enter);
    return enter.isAccepted();
}

} // namespace

ScreenplayEditorTestSupport::ScreenplayEditorTestSupport(FakeKeyboardLayoutBackend *layouts,
                                                         QObject *parent)
    : QObject(parent)
    , m_layouts(layouts)
{
}

void ScreenplayEditorTestSupport::setSystemLayouts(const QStringList &locales)
{
    QList<KeyboardLayout> layouts;
    // Only the first layout finds the list empty and becomes the default: en_US and hi_IN give
    // true for en_US and false for hi_IN.
    for (const QString &name : locales)
        layouts.append(FakeKeyboardLayoutBackend::layout(name, QLocale(name).language(),
                                                         layouts.isEmpty()));
    m_layouts->installedLayouts = layouts;
    m_layouts->activeId = locales.value(0);
    // Comes last, so that the refresh finds the new list and the new active id together.
    m_layouts->refreshLayouts();
}

QString ScreenplayEditorTestSupport::freshFolder(const QString &name) const
{
    QDir folder(QDir::home().filePath(name));
    // Clears a plain file of that name, such as replaceWithFile() leaves, before the folder is
    // removed and made anew.
    QFile::remove(folder.path());
    folder.removeRecursively();
    return QDir().mkpath(folder.path()) ? folder.path() : QString();
}

QString ScreenplayEditorTestSupport::copyFile(const QString &source, const QString &folder,
                                              const QString &name) const
{
    const QString target = QDir(folder).filePath(name);
    // QFile::copy() does not overwrite, so an old file has to go first.
    QFile::remove(target);
    return QFile::copy(source, target) ? target : QString();
}

QString ScreenplayEditorTestSupport::writeFile(const QString &folder, const QString &name,
                                               const QString &text) const
{
    const QString target = QDir(folder).filePath(name);
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    // write() counts bytes, so its result is compared with the UTF-8 size: the one character é
    // makes two bytes.
    const QByteArray bytes = text.toUtf8();
    return file.write(bytes) == bytes.size() ? target : QString();
}

bool ScreenplayEditorTestSupport::replaceWithFile(const QString &folderPath) const
{
    // A folder that does not exist counts as removed, so the file is made then too, provided its
    // parent exists.
    if (!QDir(folderPath).removeRecursively())
        return false;
    QFile file(folderPath);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

bool ScreenplayEditorTestSupport::dragFiles(QQuickItem *item, const QStringList &paths)
{
    if (item == nullptr)
        return false;
    const std::unique_ptr<QMimeData> data = fileMimeData(paths);
    const bool accepted = enterWithFiles(item, data.get());
    // Ends the drag, so that an item that marks itself as a drop target is not left in that state.
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(item, &leave);
    return accepted;
}

bool ScreenplayEditorTestSupport::dropFiles(QQuickItem *item, const QStringList &paths)
{
    if (item == nullptr)
        return false;
    const std::unique_ptr<QMimeData> data = fileMimeData(paths);
    if (!enterWithFiles(item, data.get()))
        return false;
    QDropEvent drop(itemCentre(item), Qt::CopyAction, data.get(), Qt::LeftButton,
                    Qt::NoModifier);
    QCoreApplication::sendEvent(item, &drop);
    return drop.isAccepted();
}

void ScreenplayEditorTestSupport::dragWithMouse(QQuickItem *item, const QPointF &from,
                                                const QVariantList &points)
{
    if (item == nullptr || item->window() == nullptr || points.isEmpty())
        return;
    QQuickWindow *window = item->window();
    // Through the window system's path, delivered at once; unlike QTest's mouse functions
    // this runs no event loop between the steps.
    static int timestamp = 1000000;
    const auto send = [&](QEvent::Type type, const QPointF &at, Qt::MouseButtons buttons,
                          Qt::MouseButton button) {
        // Each point is taken where the item stands when the pointer gets there.
        const QPointF scene = item->mapToScene(at);
        // The events' clock moves 20 ms per step, whatever the real time: a first drag with three
        // points presses at 1000020, moves at 1000040 to 1000080 and releases at 1000100. The next
        // press then comes at 1010120.
        timestamp += 20;
        qt_handleMouseEvent(window, scene, window->mapToGlobal(scene), buttons, button, type,
                            Qt::NoModifier, timestamp);
    };
    // The third argument is the state after the event, the fourth the button that changed: moves
    // keep the left button held without a change, and the release leaves none held.
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (const QVariant &point : points)
        send(QEvent::MouseMove, point.toPointF(), Qt::LeftButton, Qt::NoButton);
    send(QEvent::MouseButtonRelease, points.constLast().toPointF(), Qt::NoButton, Qt::LeftButton);
    // Far apart from this drag, so that the next press makes no double click.
    timestamp += 10000;
}

void ScreenplayEditorTestSupport::typeInOneGo(QQuickItem *item, const QVariantList &keys)
{
    if (item == nullptr || item->window() == nullptr)
        return;
    QQuickWindow *window = item->window();
    const auto click = [window](int key, const QString &text) {
        qt_handleKeyEvent(window, QEvent::KeyPress, key, Qt::NoModifier, text);
        qt_handleKeyEvent(window, QEvent::KeyRelease, key, Qt::NoModifier, text);
    };
    // No Shift is sent: "aB" gives key 65 with the text a, then key 66 with the text B, so the
    // case is in the text alone.
    for (const QVariant &entry : keys) {
        if (entry.typeId() == QMetaType::QString) {
            // Printable Latin keys carry the code of their capital letter.
            for (const QChar character : entry.toString())
                click(character.toUpper().unicode(), QString(character));
        } else {
            const int key = entry.toInt();
            // Return and Enter carry a carriage return as their text; other keys given by number
            // carry none.
            click(key, key == Qt::Key_Return || key == Qt::Key_Enter ? QStringLiteral("\r") : QString());
        }
    }
}

void ScreenplayEditorTestSupport::announceScriptFontChange()
{
    // The family sent is the one already in use: listeners are told of a change while the setting
    // stays as it is.
    LanguageEngine *engine = LanguageEngine::instance();
    emit engine->scriptFontFamilyChanged(QChar::Script_Devanagari,
                                         engine->scriptFontFamily(QChar::Script_Devanagari));
}

QStringList ScreenplayEditorTestSupport::clipboardFormats() const
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data != nullptr ? data->formats() : QStringList();
}

void ScreenplayEditorTestSupport::setClipboardData(const QVariantMap &formats)
{
    // The clipboard takes ownership of this object, so it is not deleted here. The formats go in
    // together, since each setMimeData() replaces what was there.
    auto *data = new QMimeData;
    for (auto it = formats.cbegin(); it != formats.cend(); ++it)
        data->setData(it.key(), it.value().toString().toUtf8());
    QGuiApplication::clipboard()->setMimeData(data);
}

QVariant ScreenplayEditorTestSupport::settingsValue(const QString &key) const
{
    const QSettings settings(Utils::Platform::settingsPath(), QSettings::IniFormat);
    return settings.value(key);
}

QString ScreenplayEditorTestSupport::artefactPath(const QString &fileName) const
{
    QDir folder(qEnvironmentVariable("QUELDA_TEST_ARTEFACTS", QDir::tempPath()));
    folder.mkpath(QStringLiteral("."));
    return folder.absoluteFilePath(fileName);
}

void ScreenplayEditorTestSetup::qmlEngineAvailable(QQmlEngine *engine)
{
    Startup::setupEngine(engine);
    TestWindowTheme::install();
}

int main(int argc, char **argv)
{
    qputenv("QT_QUICK_BACKEND", "software");
    Application app(argc, argv, QVersionNumber(3, 2, 0));

    // English alone at first: the system offers no other input language.
    FakeKeyboardLayoutBackend layouts({
        FakeKeyboardLayoutBackend::layout(QStringLiteral("en_US"), QLocale::English, true),
    });
    KeyboardLayoutBackend::setInstance(&layouts);
    Startup::createSingletons();

    ScreenplayEditorTestSupport support(&layouts);
    // The engine does not own an object registered this way, so support has to outlive the test
    // run.
    qmlRegisterSingletonInstance("QueldaEditorTest", 1, 0, "EditorTest", &support);

    ScreenplayEditorTestSetup setup;
    const int result = quick_test_main_with_setup(argc, argv, "screenplayeditor", nullptr, &setup);
    // layouts is destroyed before app, so the backend must no longer be reachable by the time app
    // shuts down.
    KeyboardLayoutBackend::setInstance(nullptr);
    return result;
}
