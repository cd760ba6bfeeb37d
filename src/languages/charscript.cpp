/*
 * Converts script values to enumerator names and back through Qt's meta-object data.
 */
#include "languages/charscript.h"

#include <QMetaEnum>

QString CharScript::key(int script)
{
    const QMetaEnum scripts = QMetaEnum::fromType<Script>();
    // A value without an enumerator has a null key, which becomes an empty string.
    return QString::fromLatin1(scripts.valueToKey(script));
}

int CharScript::fromKey(const QString &key)
{
    if (key.isEmpty())
        return -1;
    const QMetaEnum scripts = QMetaEnum::fromType<Script>();
    bool ok = false;
    const int value = scripts.keyToValue(key.toLatin1().constData(), &ok);
    return ok ? value : -1;
}

#include "moc_charscript.cpp"
