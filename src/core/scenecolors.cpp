/*
 * Holds two fixed colour lists and hands them to QML and native code, whole or one entry at a
 * time. Each list is a constant built on first use and read through a file-local function, so the
 * public lookups are static and need no instance. pick() selects by position, so reordering the
 * current list changes the colour an index gives.
 */
#include "scenecolors.h"

#include <QJSEngine>
#include <QQmlEngine>

#include <algorithm>

namespace Utils {

namespace {

const QList<QColor> &currentPalette()
{
    static const QList<QColor> colors {
        QColor(33, 150, 243),
        QColor(233, 30, 99),
        QColor(0, 150, 136),
        QColor(156, 39, 176),
        QColor(255, 235, 59),
        QColor(255, 152, 0),
        QColor(244, 67, 54),
        QColor(121, 85, 72),
        QColor(158, 158, 158),
        QColor(250, 250, 250),
        QColor(63, 81, 181),
        QColor(205, 220, 57),
    };
    return colors;
}

const QList<QColor> &olderPalette()
{
    static const QList<QColor> colors {
        QColor(Qt::blue),
        QColor(Qt::magenta),
        QColor(Qt::darkGreen),
        QColor(128, 0, 128),
        QColor(Qt::yellow),
        QColor(255, 165, 0),
        QColor(Qt::red),
        QColor(165, 42, 42),
        QColor(Qt::gray),
        QColor(Qt::white),
    };
    return colors;
}

} // namespace

SceneColors::SceneColors(QObject *parent)
    : QObject(parent)
{
}

SceneColors *SceneColors::create(QQmlEngine *qmlEngine, QJSEngine *jsEngine)
{
    Q_UNUSED(qmlEngine)
    Q_UNUSED(jsEngine)
    static SceneColors *instance = new SceneColors;
    // With explicit C++ ownership no QML engine deletes the static instance, which later calls
    // return again.
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

QVariantList SceneColors::palette()
{
    QVariantList list;
    for (const QColor &color : currentPalette())
        list.append(QVariant::fromValue(color));
    return list;
}

QList<QColor> SceneColors::paletteForVersion(const QVersionNumber &version)
{
    // The limit is inclusive: 0.2.17 gets the older list, 0.2.18 the current one, as does a null
    // version.
    static const QVersionNumber lastOfOlderPalette(0, 2, 17);
    if (!version.isNull() && QVersionNumber::compare(version, lastOfOlderPalette) <= 0)
        return olderPalette();
    return currentPalette();
}

QList<QColor> SceneColors::paletteForVersion()
{
    return currentPalette();
}

QColor SceneColors::pick(int index)
{
    const QList<QColor> &colors = currentPalette();
    // Clamping comes before the modulo so that the position is never negative: -5 gives entry 0,
    // 12 wraps to 0 and 13 gives 1.
    return colors.at(std::max(index, 0) % colors.size());
}

} // namespace Utils

#include "moc_scenecolors.cpp"
