#pragma once

#include "core/colorscheme.h"

#include <QColor>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace Utils {

// Colour arithmetic for the user interface and for native painters: brightness
// tests, blending, translucency, readable text colours and the light/dark
// transformation. Stateless; QML reaches it as the singleton "Color".
class Color : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static Color *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    // Perceived brightness (0..1) of color painted over backdrop.
    static qreal brightness(const QColor &color, const QColor &backdrop = Qt::white);

    Q_INVOKABLE static bool isLight(const QColor &color);
    Q_INVOKABLE static bool isVeryLight(const QColor &color);
    // Opens Qt's colour dialog; initial when the user cancels. GUI thread only.
    Q_INVOKABLE static QColor pick(const QColor &initial);
    // As pick(), but null when the user cancels, so callers can tell a cancel from a choice.
    Q_INVOKABLE static QVariant tryPick(const QColor &initial);
    Q_INVOKABLE static QColor whitewash(const QColor &c, double factor);
    // Invalid when a component sum exceeds 255.
    Q_INVOKABLE static QColor mix(const QColor &a, const QColor &b);
    // alpha is either a colour laid over input or a factor for input's alpha.
    Q_INVOKABLE static QColor tint(const QColor &input, const QVariant &alpha);
    // The opaque colour seen when foreground is painted over background.
    Q_INVOKABLE static QColor stacked(const QColor &foreground, const QColor &background);
    Q_INVOKABLE static QColor translucent(const QColor &input, double alpha);
    Q_INVOKABLE static QColor translucent(const QColor &input);
    Q_INVOKABLE static QColor textColorFor(const QColor &backgroundColor);
    // in flattened onto backdrop; in the dark scheme its lightness is inverted.
    Q_INVOKABLE static QColor transform(
        const QColor &in, const QColor &backdrop, ColorScheme::Value colorScheme);
    Q_INVOKABLE static QString name(const QColor &color);

    // transform() for the scheme in force, over black when it is dark and
    // white otherwise.
    static QColor transform(const QColor &in);

private:
    explicit Color(QObject *parent = nullptr);
};

} // namespace Utils
