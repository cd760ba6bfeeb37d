#pragma once

#include "charscript.h"

#include <QFontDatabase>
#include <QLocale>
#include <QtQml/qqmlregistration.h>

// The enumerations of QChar's scripts, QLocale and QFontDatabase as the uncreatable QML
// types QtChar, QtLocale and QtFontDatabase (QtLocale.Hindi, QtFontDatabase.Tamil).
// Registered with the module's types rather than at run time, so that the QML tools see them.
namespace CharScriptForeign {
Q_NAMESPACE
QML_NAMED_ELEMENT(QtChar)
QML_FOREIGN_NAMESPACE(CharScript)
} // namespace CharScriptForeign

namespace LocaleForeign {
Q_NAMESPACE
QML_NAMED_ELEMENT(QtLocale)
QML_FOREIGN_NAMESPACE(QLocale)
} // namespace LocaleForeign

namespace FontDatabaseForeign {
Q_NAMESPACE
QML_NAMED_ELEMENT(QtFontDatabase)
QML_FOREIGN_NAMESPACE(QFontDatabase)
} // namespace FontDatabaseForeign
