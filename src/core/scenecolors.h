#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QVariantList>
#include <QVersionNumber>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace Utils {

// The fixed palette of scene colours: the current twelve colours, and the ten
// that documents of versions up to 0.2.17 were written with. QML singleton
// "SceneColors".
class SceneColors : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QVariantList palette READ palette CONSTANT)

public:
    static SceneColors *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    static QVariantList palette();

    // The older palette for a non-empty version up to 0.2.17, else the current.
    Q_INVOKABLE static QList<QColor> paletteForVersion(const QVersionNumber &version);
    Q_INVOKABLE static QList<QColor> paletteForVersion();

    // Entry max(index, 0) modulo 12 of the current palette.
    Q_INVOKABLE static QColor pick(int index);

private:
    explicit SceneColors(QObject *parent = nullptr);
};

} // namespace Utils
