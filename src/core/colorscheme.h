#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The light or dark colour scheme of the user interface. Qt 6.4 has neither
// Qt::ColorScheme nor QStyleHints::colorScheme; this mirrors their values so
// that the switch to Qt's own type is a rename. QML: ColorScheme.Dark.
namespace ColorScheme {
Q_NAMESPACE
QML_ELEMENT

enum Value { Unknown = 0, Light = 1, Dark = 2 };
Q_ENUM_NS(Value)

// The scheme in force: Dark when the application palette draws light text on
// a darker window, Light otherwise; Unknown without a GUI application.
Value current();

} // namespace ColorScheme
