/*
 * Splits a heading into trimmed parts, each carrying the separator that goes before it, so that
 * text() only has to join what parts() returns.
 */
#include "formatting/printedheading.h"

#include "model/screenplay/sceneheading.h"

namespace PrintedHeading {

QList<Part> parts(const SceneHeading *heading)
{
    QList<Part> result;
    if (heading == nullptr || !heading->isEnabled())
        return result;

    const QString locationType = heading->locationType().trimmed();
    const QString location = heading->location().trimmed();
    const QString moment = heading->moment().trimmed();
    if (!locationType.isEmpty())
        result.append({ QString(), locationType });
    // With no location, the location type takes the full stop itself: "INT" and "DAY" become "INT.
    // - DAY".
    if (!location.isEmpty())
        result.append({ result.isEmpty() ? QString() : QStringLiteral(". "), location });
    else if (!result.isEmpty())
        result.last().text += QLatin1Char('.');
    if (!moment.isEmpty())
        result.append({ result.isEmpty() ? QString() : QStringLiteral(" - "), moment });
    return result;
}

QString text(const SceneHeading *heading)
{
    QString result;
    for (const Part &part : parts(heading))
        result += part.separator + part.text;
    return result;
}

} // namespace PrintedHeading
