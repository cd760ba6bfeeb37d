#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QClipboard;
class QJSEngine;
class QQmlEngine;

namespace Utils {

// Plain text on the application clipboard (clipboard mode).
class Clipboard : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Clipboard)
    QML_SINGLETON

public:
    explicit Clipboard(QObject *parent = nullptr);
    static Clipboard *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE static void set(const QString &text);
    Q_INVOKABLE static QString get();

    // The application clipboard; null without a GUI application.
    static QClipboard *applicationClipboard();
};

} // namespace Utils
