#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// What each annotation kind can be configured with: per kind ("oval",
// "rectangle", "text", "image", "url", "line") its attribute descriptions
// with their defaults and limits, and "#revision". Shipped in the resources;
// the user's copy in the program's data folder holds the saved defaults and
// gives way only to a shipped revision that is newer. One process-wide value,
// written back when the program exits. GUI thread only.
class AnnotationMetaData
{
public:
    // The process-wide metadata, loaded on first use.
    static AnnotationMetaData &instance();

    // The metadata to use now: the user's copy, unless the shipped revision
    // is newer, in which case the shipped one replaces the user's copy at once.
    static AnnotationMetaData load();

    static QString resourcePath() { return QStringLiteral(":/misc/annotations_metadata.json"); }
    static QString userCopyPath();

    QJsonObject object() const { return m_object; }
    int revision() const;
    // The attribute descriptions of a kind; empty for an unknown kind.
    QJsonArray metaData(const QString &type) const;

    // Writes the metadata to the user's copy; failures are silent.
    void save() const;
    // Makes the present values of the kind's cached attributes its defaults
    // and saves at once.
    void saveAttributesAsDefault(const QString &type, const QJsonObject &attributes);

private:
    QJsonObject m_object;
    QString m_userCopyPath;
};
