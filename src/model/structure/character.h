#pragma once

#include "core/qobjectserializer.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class Attachments;
class Notes;
class Structure;
Q_MOC_INCLUDE("model/notebook/attachments.h")
Q_MOC_INCLUDE("model/notebook/notes.h")
Q_MOC_INCLUDE("model/structure/structure.h")

// One character of the story: its name, a few descriptive fields, and its own
// notes and attachments (both children created by the constructor). This form
// carries what notes and reports read of a character; photos, tags and
// relationships join it with the character sheet. GUI thread only.
class Character : public QObject, public QObjectSerializer::Interface
{
    Q_OBJECT
    Q_INTERFACES(QObjectSerializer::Interface)
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

public:
    Q_INVOKABLE explicit Character(QObject *parent = nullptr);
    ~Character() override;

    // The parent when it is a structure.
    Q_PROPERTY(Structure *structure READ structure CONSTANT STORED false)
    Structure *structure() const;

    Q_PROPERTY(bool valid READ isValid NOTIFY nameChanged)
    bool isValid() const { return !m_name.isEmpty(); }

    // Set once: stored upper-cased and trimmed; empty values are ignored.
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    void setName(const QString &value);
    QString name() const { return m_name; }

    Q_PROPERTY(Notes *notes READ notes CONSTANT)
    Notes *notes() const { return m_notes; }

    Q_PROPERTY(QString designation READ designation WRITE setDesignation NOTIFY designationChanged)
    void setDesignation(const QString &value);
    QString designation() const { return m_designation; }

    Q_PROPERTY(QString gender READ gender WRITE setGender NOTIFY genderChanged)
    void setGender(const QString &value);
    QString gender() const { return m_gender; }

    Q_PROPERTY(QString age READ age WRITE setAge NOTIFY ageChanged)
    void setAge(const QString &value);
    QString age() const { return m_age; }

    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    void setColor(const QColor &value);
    QColor color() const { return m_color; }

    Q_PROPERTY(Attachments *attachments READ attachments CONSTANT)
    Attachments *attachments() const { return m_attachments; }

signals:
    void aboutToDelete(Character *character);
    void nameChanged();
    void designationChanged();
    void genderChanged();
    void ageChanged();
    void colorChanged();
    void characterChanged();

private:
    QString m_name;
    QString m_designation;
    QString m_gender;
    QString m_age;
    QColor m_color = Qt::transparent;
    Notes *m_notes = nullptr;
    Attachments *m_attachments = nullptr;
};
