// The option form and the saved options of Utils::Object.

#include "utilsobject.h"

#include "core/applicationservices.h"
#include "qobjectserializer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QMetaClassInfo>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QSaveFile>

namespace Utils {

namespace {

// indexOfClassInfo() searches from the class up through its bases, so a subclass can override an
// inherited entry by repeating its name. A missing entry and an empty one look the same to
// callers.
QString classInfoText(const QMetaObject *mo, const QString &name)
{
    const int index = mo->indexOfClassInfo(name.toLatin1().constData());
    return index < 0 ? QString() : QString::fromLatin1(mo->classInfo(index).value());
}

QString classInfoText(const QMetaObject *mo, const char *name)
{
    return classInfoText(mo, QString::fromLatin1(name));
}

QList<ObjectConfigFieldChoice> choicesOf(const QMetaObject *mo, const QString &enumName)
{
    QList<ObjectConfigFieldChoice> choices;
    const int index = mo->indexOfEnumerator(enumName.toLatin1().constData());
    if (index < 0)
        return choices;

    const QMetaEnum enumerator = mo->enumerator(index);
    for (int i = 0; i < enumerator.keyCount(); ++i) {
        const QString keyName = QString::fromLatin1(enumerator.key(i));
        ObjectConfigFieldChoice choice;
        choice.value = enumerator.value(i);
        // The shown text comes from the class information "<enum>_<key>". For an enumeration Mode
        // with a key Fast, "Mode_Fast" set to "Quick" shows "Quick"; without that entry the choice
        // shows "Fast".
        choice.key = classInfoText(mo, enumName + QLatin1Char('_') + keyName);
        if (choice.key.isEmpty())
            choice.key = keyName;
        choices.append(choice);
    }
    return choices;
}

ObjectConfigField fieldOf(const QMetaObject *mo, const QString &name)
{
    // Every setting of a property is class information named after it: for "width", the label is
    // read from "width_FieldLabel".
    const auto info = [mo, &name](const char *suffix) {
        return classInfoText(mo, name + QLatin1String(suffix));
    };

    ObjectConfigField field;
    field.name = name;
    field.label = info("_FieldLabel");
    field.note = info("_FieldNote");
    field.editor = info("_FieldEditor");
    field.min = info("_FieldMinValue");
    field.max = info("_FieldMaxValue");
    field.ideal = info("_FieldDefaultValue");
    field.group = info("_FieldGroup");
    field.enabledBy = info("_FieldEnabledBy");
    field.disabledNote = info("_FieldDisabledNote");

    // The enumeration is named by class information, not taken from the property's type, so an int
    // property can offer choices too. An unknown name leaves the choices empty.
    const QString enumName = info("_FieldEnum");
    if (!enumName.isEmpty())
        field.choices = choicesOf(mo, enumName);
    return field;
}

// Groups are created on first use. With options a (no group), b ("Size") and c (no group), a opens
// an unnamed group, b opens "Size" and c joins a. Had b come first, a and c would both land in
// "Size".
void addToGroup(ObjectConfig &config, const ObjectConfigField &field, const QMetaObject *mo)
{
    // An ungrouped option joins the first group, whatever its name.
    if (field.group.isEmpty() && !config.groups.isEmpty()) {
        config.groups.first().fields.append(field);
        return;
    }
    for (ObjectConfigFieldGroup &group : config.groups) {
        if (group.name == field.group) {
            group.fields.append(field);
            return;
        }
    }
    ObjectConfigFieldGroup group;
    group.name = field.group;
    // The description is looked up only when the group is created; later fields of the group just
    // join it.
    group.description = classInfoText(mo, field.group + QLatin1String("_Description"));
    group.fields.append(field);
    config.groups.append(group);
}

void dropNonPersistent(QJsonObject &json, const QMetaObject *mo)
{
    // keys() returns a separate list, so removing entries does not disturb the loop.
    const QStringList keys = json.keys();
    for (const QString &key : keys) {
        if (!Object::isPersistent(mo, key))
            json.remove(key);
    }
}

// Copies an unusable file to the first free name "<file>.bak", "<file>.bak1", ...
bool keepAside(const QString &filePath)
{
    // With ".bak" and ".bak1" already taken, n = 1 tries ".bak1" and n = 2 settles on ".bak2".
    // QFile::copy() does not overwrite, so earlier copies survive.
    QString backup = filePath + QStringLiteral(".bak");
    for (int n = 1; QFileInfo::exists(backup); ++n)
        backup = filePath + QStringLiteral(".bak") + QString::number(n);
    if (!QFile::copy(filePath, backup)) {
        qWarning("Cannot keep a copy of %s as %s; it is left unchanged.", qPrintable(filePath),
            qPrintable(backup));
        // Makes save() give up, since going on would replace the only copy of the content.
        return false;
    }
    qWarning(
        "%s holds no JSON object; it was copied to %s.", qPrintable(filePath), qPrintable(backup));
    return true;
}

} // namespace

ObjectConfig Object::configuration(const QObject *object, const QMetaObject *metaObject)
{
    ObjectConfig config;
    if (object == nullptr)
        return config;

    const QMetaObject *meta = object->metaObject();
    // inherits() also holds for the class itself, so passing the object's own class gives the same
    // form as passing null.
    if (metaObject == nullptr || !meta->inherits(metaObject))
        metaObject = meta;

    config.title = classInfoText(meta, "Title");
    config.description = classInfoText(meta, "Description");

    // Property indexes run from the base class to the most derived one. If a base declares
    // properties 1 to 3 and the object's class 4 and 5, passing the base covers 1 to 5, and null
    // covers only 4 and 5.
    for (int i = metaObject->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        // Marking a property STORED false or DESIGNABLE false keeps it out of the form, as does
        // having no setter.
        if (!property.isWritable() || !property.isStored() || !property.isDesignable())
            continue;

        // Class information is read from the object's own class even for inherited properties, so
        // a subclass can relabel or regroup an option of its base.
        const ObjectConfigField field = fieldOf(meta, QString::fromLatin1(property.name()));
        config.fields.append(field);
        addToGroup(config, field, meta);
    }
    return config;
}

QString Object::configFilePath()
{
    return QDir(ApplicationServices::appDataFolder()).absoluteFilePath(QStringLiteral("objectconfig.json"));
}

bool Object::isPersistent(const QMetaObject *metaObject, const QString &propertyName)
{
    if (metaObject == nullptr)
        return true;
    const QByteArray name = (propertyName + QStringLiteral("_IsPersistent")).toLatin1();
    const int index = metaObject->indexOfClassInfo(name.constData());
    // Only the exact text "false" excludes a property; "False" or "0" leaves it persistent.
    return index < 0 || qstrcmp(metaObject->classInfo(index).value(), "false") != 0;
}

// Serializes the object, merges the result into the stored root object and rewrites the whole
// file. Every early return comes before the write, so a failure there leaves the file as it was.
bool Object::save(QObject *object)
{
    if (object == nullptr)
        return false;

    const QMetaObject *mo = object->metaObject();
    QJsonObject json = QObjectSerializer::toJson(object);
    dropNonPersistent(json, mo);

    const QString filePath = configFilePath();
    QJsonObject root;
    if (QFileInfo::exists(filePath)) {
        // The file holds the options of every other class too: never drop them unseen.
        QFile file(filePath);
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning("Cannot read %s: %s", qPrintable(filePath), qPrintable(file.errorString()));
            return false;
        }
        const QByteArray content = file.readAll();
        // readAll() can return partial data after an error. Parsing that would make an intact file
        // look damaged, so the error state is checked first.
        if (file.error() != QFileDevice::NoError) {
            qWarning("Cannot read %s: %s", qPrintable(filePath), qPrintable(file.errorString()));
            return false;
        }
        // Closed before the file is copied or replaced, because some platforms refuse to replace
        // an open file.
        file.close();

        // A blank file counts as holding nothing and needs no copy. Valid JSON whose top level is
        // an array does get copied aside, and root then starts empty.
        if (!content.trimmed().isEmpty()) {
            QJsonParseError error;
            const QJsonDocument doc = QJsonDocument::fromJson(content, &error);
            if (error.error == QJsonParseError::NoError && doc.isObject())
                root = doc.object();
            else if (!keepAside(filePath))
                return false;
        }
    }

    // Replaces the whole member of this class, so keys of properties that no longer exist
    // disappear.
    root.insert(QString::fromLatin1(mo->className()), json);

    QSaveFile file(filePath);
    const QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Indented);
    // QSaveFile writes to a temporary file, and commit() renames it over the old one. A failure in
    // any of the three steps leaves the old file in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        qWarning("Cannot write %s: %s", qPrintable(filePath), qPrintable(file.errorString()));
        file.cancelWriting();
        return false;
    }
    return true;
}

bool Object::load(QObject *object)
{
    if (object == nullptr)
        return false;

    QFile file(configFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return false;

    // Malformed JSON gives a null document and thus an empty object, so it ends in the
    // missing-class return below.
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    const QMetaObject *mo = object->metaObject();
    const QString className = QString::fromLatin1(mo->className());
    if (!root.contains(className))
        return false;

    // An older build may have saved a value that is no longer persistent.
    QJsonObject entry = root.value(className).toObject();
    // A member that is not an object has become an empty entry by now, so nothing is left to
    // filter.
    dropNonPersistent(entry, mo);
    return QObjectSerializer::fromJson(entry, object, nullptr);
}

} // namespace Utils

#include "moc_utilsobjectconfig.cpp"
