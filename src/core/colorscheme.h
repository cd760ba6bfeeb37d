#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// Light or dark appearance of the user interface, with the values of Qt::ColorScheme.
// Qt 6.4 has no Qt::ColorScheme (it came with 6.5); this namespace stands in for it, so
// moving to Qt's enumeration later touches only this file.
namespace ColorScheme {
Q_NAMESPACE
QML_NAMED_ELEMENT(ColorScheme)

enum Value { Unknown = 0, Light = 1, Dark = 2 };
Q_ENUM_NS(Value)

// The scheme in force: Dark when the application palette's window colour is dark, Light when
// it is light, Unknown without a GUI application.
Value current();

} // namespace ColorScheme
