#pragma once

#include "languages/languageengine.h"

#include <QJsonObject>

// The "defaultLanguage" entry that ScreenplayFormat and SceneElementFormat
// write beside their properties.
namespace FormatJson {

// {"code", "name"} of the language of code; -1 and "Default" when the code
// names no language.
inline QJsonObject languageJson(int code)
{
    const QString name = LanguageEngine::languageName(code);
    QJsonObject json;
    json.insert(QStringLiteral("code"), name.isEmpty() ? -1 : code);
    json.insert(QStringLiteral("name"), name.isEmpty() ? QStringLiteral("Default") : name);
    return json;
}

// The code that a read "defaultLanguage" entry stands for: its "code" (0 when
// absent) for a non-empty object, -1 otherwise.
inline int languageCodeFromJson(const QJsonObject &json)
{
    const QJsonValue value = json.value(QStringLiteral("defaultLanguage"));
    if (!value.isObject() || value.toObject().isEmpty())
        return -1;
    return value.toObject().value(QStringLiteral("code")).toInt(0);
}

} // namespace FormatJson
