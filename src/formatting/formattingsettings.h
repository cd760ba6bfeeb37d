#pragma once

#include <QString>
#include <QVariant>

// The application's settings as the formats and page layouts read and write
// them: through the application's own settings object on its thread, through
// a settings object of the same file elsewhere (a paginator's worker thread,
// or no application object at all).
namespace FormattingSettings {

QVariant value(const QString &key, const QVariant &defaultValue = QVariant());
void setValue(const QString &key, const QVariant &value);

} // namespace FormattingSettings
