/*
 * Computes colours from colours without keeping state. Blending comes in several forms: brightness
 * flattens a translucent colour before weighing it, stacked flattens one colour onto another, and
 * tint either lays a colour over the input or hands a number to translucent. transform builds on
 * stacked and then inverts the lightness for the dark scheme. The pickers alone involve the user,
 * through a dialog.
 */
#include "color.h"

#include <QColorDialog>
#include <QJSEngine>
#include <QQmlEngine>

#include <algorithm>

namespace Utils {

Color::Color(QObject *parent)
    : QObject(parent)
{
}

Color *Color::create(QQmlEngine *qmlEngine, QJSEngine *jsEngine)
{
    Q_UNUSED(qmlEngine)
    Q_UNUSED(jsEngine)
    static Color *instance = new Color;
    // The instance is static and shared by all callers, so the QML engine must not delete it.
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

qreal Color::brightness(const QColor &color, const QColor &backdrop)
{
    const qreal a = color.alphaF();
    qreal r = color.redF();
    qreal g = color.greenF();
    qreal b = color.blueF();
    // A translucent colour is judged as it appears on the backdrop: fully transparent black over
    // white has brightness 1. The backdrop's own alpha is not considered.
    if (a < 1) {
        r = r * a + backdrop.redF() * (1 - a);
        g = g * a + backdrop.greenF() * (1 - a);
        b = b * a + backdrop.blueF() * (1 - a);
    }
    // The weights add up to 1, which keeps the result within 0..1. Pure green gives 0.587 and
    // counts as light, pure red gives 0.299 and does not.
    return 0.299 * r + 0.587 * g + 0.114 * b;
}

bool Color::isLight(const QColor &color)
{
    return brightness(color) > 0.5;
}

bool Color::isVeryLight(const QColor &color)
{
    return brightness(color) > 0.8;
}

QColor Color::pick(const QColor &initial)
{
    const QVariant chosen = tryPick(initial);
    return chosen.isNull() ? initial : chosen.value<QColor>();
}

QVariant Color::tryPick(const QColor &initial)
{
    // Blocks until the dialog is closed; a cancelled dialog gives an invalid colour, turned into a
    // null variant below.
    const QColor chosen = QColorDialog::getColor(initial, nullptr, tr("Select Color"),
        QColorDialog::ShowAlphaChannel | QColorDialog::DontUseNativeDialog);
    return chosen.isValid() ? QVariant(chosen) : QVariant();
}

QColor Color::whitewash(const QColor &c, double factor)
{
    const double f = std::clamp(factor, 0.0, 1.0);
    // Moves a component towards 255 by the fraction f: 100 with 0.5 gives 100 + 77 = 177. Factor 0
    // changes nothing and 1 gives white; alpha is kept.
    auto wash = [f](int v) { return v + int((255 - v) * f); };
    return QColor(wash(c.red()), wash(c.green()), wash(c.blue()), c.alpha());
}

QColor Color::mix(const QColor &a, const QColor &b)
{
    const double f = b.alphaF();
    // Adds the complement of b, scaled by b's alpha, to a. With b opaque, 100 and 200 give 100 +
    // 55 = 155. The alpha of a plays no part.
    const int red = a.red() + int((255 - b.red()) * f);
    const int green = a.green() + int((255 - b.green()) * f);
    const int blue = a.blue() + int((255 - b.blue()) * f);
    // Qt makes a colour with an out-of-range component invalid; say so quietly.
    if (red > 255 || green > 255 || blue > 255)
        return QColor();
    return QColor(red, green, blue, 255);
}

QColor Color::tint(const QColor &input, const QVariant &alpha)
{
    QColor tintColor;
    // The colour reading is tried before the numeric one. A string such as 0.5 names no colour, so
    // it falls through to the factor below.
    if (alpha.metaType() == QMetaType::fromType<QColor>())
        tintColor = alpha.value<QColor>();
    else if (alpha.metaType() == QMetaType::fromType<QString>()
        && QColor::isValidColor(alpha.toString()))
        tintColor = QColor(alpha.toString());

    if (tintColor.isValid()) {
        if (tintColor.alpha() == 255)
            return tintColor;
        if (tintColor.alpha() == 0)
            return input;
        const float a = tintColor.alphaF();
        // The alphas combine as in painting one layer over another: 0.5 over 0.5 gives 0.75.
        return QColor::fromRgbF(tintColor.redF() * a + input.redF() * (1 - a),
            tintColor.greenF() * a + input.greenF() * (1 - a),
            tintColor.blueF() * a + input.blueF() * (1 - a), input.alphaF() * (1 - a) + a);
    }

    bool isNumber = false;
    const double factor = alpha.toDouble(&isNumber);
    if (isNumber)
        return translucent(input, factor);
    return input;
}

QColor Color::stacked(const QColor &foreground, const QColor &background)
{
    const double a = foreground.alphaF();
    // qFuzzyCompare against 0 holds only for exactly 0.
    if (qFuzzyCompare(a, 0.0))
        return background;
    if (qFuzzyCompare(a, 1.0))
        return foreground;
    auto blend = [a](float f, float b) { return float(f * a + b * (1 - a)); };
    return QColor::fromRgbF(blend(foreground.redF(), background.redF()),
        blend(foreground.greenF(), background.greenF()),
        blend(foreground.blueF(), background.blueF()), 1.f);
}

QColor Color::translucent(const QColor &input, double alpha)
{
    QColor result = input;
    // Scales the alpha already there: 0.5 with factor 0.5 gives 0.25. The clamp keeps factors
    // below 0 or above 1 from leaving the valid range.
    result.setAlphaF(float(std::clamp(input.alphaF() * alpha, 0.0, 1.0)));
    return result;
}

QColor Color::translucent(const QColor &input)
{
    return translucent(input, 0.5);
}

QColor Color::textColorFor(const QColor &backgroundColor)
{
    return brightness(backgroundColor) > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
}

QColor Color::transform(const QColor &in, const QColor &backdrop, ColorScheme::Value colorScheme)
{
    // Flattened first, so that the inversion works on the colour as seen and not on a translucent
    // layer.
    const QColor c = stacked(in, backdrop);
    if (colorScheme != ColorScheme::Dark)
        return c;
    float hue = 0, saturation = 0, lightness = 0, alpha = 0;
    c.getHslF(&hue, &saturation, &lightness, &alpha);
    // In RGB form, so that it compares equal to the same colour made any other way.
    return QColor::fromHslF(hue, saturation, 1.f - lightness, alpha).toRgb();
}

QColor Color::transform(const QColor &in)
{
    // Read once, so that backdrop and inversion follow the same scheme. Unknown is handled like
    // light.
    const ColorScheme::Value scheme = ColorScheme::current();
    const QColor backdrop = scheme == ColorScheme::Dark ? QColor(Qt::black) : QColor(Qt::white);
    return transform(in, backdrop, scheme);
}

QString Color::name(const QColor &color)
{
    return color.name();
}

} // namespace Utils

#include "moc_color.cpp"
