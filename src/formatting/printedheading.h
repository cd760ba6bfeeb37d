#pragma once

#include <QList>
#include <QString>

class SceneHeading;

// A scene heading as the print layout and the paginator write it: only the
// parts present, "INT. HOUSE - DAY", "INT. HOUSE" without a moment, "HOUSE -
// DAY" without a location type. Never a dangling separator.
namespace PrintedHeading {

struct Part
{
    QString separator; // plain text written before the part
    QString text; // the part itself, written with script fonts
};

// Empty for a null or disabled heading.
QList<Part> parts(const SceneHeading *heading);
QString text(const SceneHeading *heading);

} // namespace PrintedHeading
