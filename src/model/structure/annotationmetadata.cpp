/*
 * Loads the attribute descriptions from two JSON files, picks one by revision and writes changed
 * defaults back to the user's copy. instance() loads once and registers a save for program exit;
 * saveAttributesAsDefault() edits the entries of one type and saves straight away.
 */
#include "model/structure/annotationmetadata.h"

#include "core/applicationservices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

namespace {

// A file that is missing or does not parse gives an empty object, which then counts as revision 0.
QJsonObject annotationMetaDataRead(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    return QJsonDocument::fromJson(file.readAll()).object();
}

int annotationMetaDataRevision(const QJsonObject &object)
{
    return object.value(QStringLiteral("#revision")).toInt();
}

void annotationMetaDataSaveInstance()
{
    AnnotationMetaData::instance().save();
}

} // namespace

AnnotationMetaData &AnnotationMetaData::instance()
{
    // Held by pointer and never deleted, so the object still exists when the exit routine saves
    // it.
    static AnnotationMetaData *metaData = [] {
        auto *value = new AnnotationMetaData(load());
        // Saved defaults reach the user's copy however the program ends.
        qAddPostRoutine(annotationMetaDataSaveInstance);
        return value;
    }();
    return *metaData;
}

QString AnnotationMetaData::userCopyPath()
{
    return QDir(ApplicationServices::appDataFolder())
        .absoluteFilePath(QStringLiteral("annotations_metadata.json"));
}

AnnotationMetaData AnnotationMetaData::load()
{
    AnnotationMetaData result;
    result.m_userCopyPath = userCopyPath();

    const QJsonObject shipped = annotationMetaDataRead(resourcePath());
    const QJsonObject user = annotationMetaDataRead(result.m_userCopyPath);
    // Shipped revision 3 replaces a user copy at 2, along with the defaults saved in it; at 3
    // against 3 the user copy stays.
    if (annotationMetaDataRevision(shipped) > annotationMetaDataRevision(user)) {
        result.m_object = shipped;
        result.save();
    } else {
        result.m_object = user;
    }
    return result;
}

int AnnotationMetaData::revision() const
{
    return annotationMetaDataRevision(m_object);
}

QJsonArray AnnotationMetaData::metaData(const QString &type) const
{
    return m_object.value(type).toArray();
}

void AnnotationMetaData::save() const
{
    if (m_userCopyPath.isEmpty())
        return;
    // QSaveFile writes to a temporary file and replaces the target on commit, so an interrupted
    // write leaves the old copy whole.
    QSaveFile file(m_userCopyPath);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QJsonDocument(m_object).toJson(QJsonDocument::Indented));
    file.commit();
}

void AnnotationMetaData::saveAttributesAsDefault(const QString &type, const QJsonObject &attributes)
{
    QJsonArray entries = metaData(type);
    if (entries.isEmpty())
        return;

    for (int i = 0; i < entries.size(); ++i) {
        QJsonObject entry = entries.at(i).toObject();
        // Only entries marked "cache" take a new default; the others keep the one they have.
        if (!entry.value(QStringLiteral("cache")).toBool())
            continue;
        const QJsonValue value = attributes.value(entry.value(QStringLiteral("name")).toString());
        // An attribute that is absent or null would wipe the default, so the old one stays.
        if (value.isNull() || value.isUndefined())
            continue;
        entry.insert(QStringLiteral("default"), value);
        entries.replace(i, entry);
    }

    // The entries were edited in a copy, so they have to be put back before saving.
    m_object.insert(type, entries);
    save();
}
