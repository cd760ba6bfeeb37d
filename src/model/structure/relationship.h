#pragma once

#include "core/qobjectserializer.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class Notes;
Q_MOC_INCLUDE("model/notebook/notes.h")

// One half of a relationship between two characters, owned by one of them.
// This form carries the relationship's name and its own notes (a child made
// by the constructor); directions, the other half and the graph join it with
// the character sheet. GUI thread only.
class Relationship : public QObject, public QObjectSerializer::Interface
{
    Q_OBJECT
    Q_INTERFACES(QObjectSerializer::Interface)
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

public:
    Q_INVOKABLE explicit Relationship(QObject *parent = nullptr);
    ~Relationship() override;

    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    void setName(const QString &value);
    QString name() const { return m_name; }

    Q_PROPERTY(Notes *notes READ notes CONSTANT)
    Notes *notes() const { return m_notes; }

signals:
    void aboutToDelete(Relationship *relationship);
    void nameChanged();
    void relationshipChanged();

private:
    QString m_name;
    Notes *m_notes = nullptr;
};
