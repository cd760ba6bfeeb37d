#pragma once

#include "core/applicationservices.h"
#include "core/undohub.h"
#include "core/utilsmousecursor.h"

#include <QSettings>
#include <QString>
#include <QVariant>

namespace ScreenplayPrivate {

// The wait cursor as the application's override cursor for one scope.
class WaitCursor
{
public:
    WaitCursor() { Utils::MouseCursor::setShape(Qt::WaitCursor); }
    ~WaitCursor() { Utils::MouseCursor::unsetShape(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// Turns undo recording off for one scope and restores the previous state.
class UndoSwitchOff
{
public:
    UndoSwitchOff()
        : m_previous(UndoHub::undoDisabled)
    {
        UndoHub::undoDisabled = true;
    }
    ~UndoSwitchOff() { UndoHub::undoDisabled = m_previous; }
    UndoSwitchOff(const UndoSwitchOff &) = delete;
    UndoSwitchOff &operator=(const UndoSwitchOff &) = delete;

private:
    const bool m_previous;
};

// A value of the application's settings; the settings file is read directly
// while no application object exists.
inline QVariant setting(const QString &key, const QVariant &defaultValue = QVariant())
{
    if (const QSettings *own = ApplicationServices::settings())
        return own->value(key, defaultValue);
    const QSettings settings(ApplicationServices::settingsFilePath(), QSettings::IniFormat);
    return settings.value(key, defaultValue);
}

} // namespace ScreenplayPrivate
