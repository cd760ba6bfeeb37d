#pragma once

#include <QByteArray>
#include <QDebug>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QUrl>

#include <memory>

// Building small QML documents of a test; the test program imports the Quelda.App plugin.
namespace QmlTesting {

// The object the QML text (with its own imports) describes; null, with the errors logged,
// when it does not build.
inline std::unique_ptr<QObject> create(QQmlEngine &engine, const QByteArray &qml)
{
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData(qml, QUrl(QStringLiteral("qrc:/test.qml")));
    std::unique_ptr<QObject> object(component.create());
    if (!object)
        qWarning().noquote() << component.errorString();
    return object;
}

// A QML item shown in an offscreen window of the given size.
class Window
{
public:
    Window(const QByteArray &qml, int width, int height)
    {
        std::unique_ptr<QObject> object = create(engine, qml);
        auto *item = qobject_cast<QQuickItem *>(object.get());
        if (item == nullptr)
            return;
        object.release();
        root.reset(item);
        root->setParentItem(window.contentItem());
        window.resize(width, height);
        window.show();
    }

    // True once the item was built and the window shows it.
    bool exposed() { return root && QTest::qWaitForWindowExposed(&window); }

    QQuickItem *item(const QString &objectName) const
    {
        return root->findChild<QQuickItem *>(objectName);
    }

    // The item named objectName, once the window is shown and active and the item has the
    // focus; null when any of that fails.
    QQuickItem *focusedItem(const QString &objectName)
    {
        if (!exposed())
            return nullptr;
        window.requestActivate();
        if (!QTest::qWaitForWindowActive(&window))
            return nullptr;
        QQuickItem *found = item(objectName);
        return found != nullptr && found->hasActiveFocus() ? found : nullptr;
    }

    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
};

} // namespace QmlTesting
