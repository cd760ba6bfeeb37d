#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace Utils {

// The option form of an object, as Object::configuration() builds it from the class
// information of the object's class. Plain value types: copied, never shared, no notify
// signals.

// One choice of an option whose value is an enumeration: the text shown and the value.
class ObjectConfigFieldChoice
{
    Q_GADGET
    QML_VALUE_TYPE(queldaObjectConfigFieldChoice)
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(int value MEMBER value)

public:
    QString key;
    int value = 0;

    bool operator==(const ObjectConfigFieldChoice &other) const
    {
        return key == other.key && value == other.value;
    }
    bool operator!=(const ObjectConfigFieldChoice &other) const { return !(*this == other); }
};

// One option: the property it edits and how the form shows it. min, max and ideal hold the
// class-information text as it is (an empty string when missing); the form converts them.
// enabledBy names a bool option without which this one has no effect; while that option is
// off, the export form's check box shows this one disabled, with disabledNote as the reason.
class ObjectConfigField
{
    Q_GADGET
    QML_VALUE_TYPE(queldaObjectConfigField)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString note MEMBER note)
    Q_PROPERTY(QString editor MEMBER editor)
    Q_PROPERTY(QVariant min MEMBER min)
    Q_PROPERTY(QVariant max MEMBER max)
    Q_PROPERTY(QVariant ideal MEMBER ideal)
    Q_PROPERTY(QString group MEMBER group)
    Q_PROPERTY(QString enabledBy MEMBER enabledBy)
    Q_PROPERTY(QString disabledNote MEMBER disabledNote)
    Q_PROPERTY(QList<Utils::ObjectConfigFieldChoice> choices MEMBER choices)

public:
    QString name;
    QString label;
    QString note;
    QString editor;
    QVariant min;
    QVariant max;
    QVariant ideal;
    QString group;
    QString enabledBy;
    QString disabledNote;
    QList<ObjectConfigFieldChoice> choices;

    bool operator==(const ObjectConfigField &other) const
    {
        return name == other.name && label == other.label && note == other.note
            && editor == other.editor && min == other.min && max == other.max
            && ideal == other.ideal && group == other.group && enabledBy == other.enabledBy
            && disabledNote == other.disabledNote && choices == other.choices;
    }
    bool operator!=(const ObjectConfigField &other) const { return !(*this == other); }
};

// The options of one page of the form, in property order.
class ObjectConfigFieldGroup
{
    Q_GADGET
    QML_VALUE_TYPE(queldaObjectConfigFieldGroup)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString description MEMBER description)
    Q_PROPERTY(QList<Utils::ObjectConfigField> fields MEMBER fields)

public:
    QString name;
    QString description;
    QList<ObjectConfigField> fields;

    bool operator==(const ObjectConfigFieldGroup &other) const
    {
        return name == other.name && description == other.description && fields == other.fields;
    }
    bool operator!=(const ObjectConfigFieldGroup &other) const { return !(*this == other); }
};

// The whole form: every option in property order, and the same options by group, groups in
// the order of their first use.
class ObjectConfig
{
    Q_GADGET
    QML_VALUE_TYPE(queldaObjectConfig)
    Q_PROPERTY(bool valid READ isValid)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString description MEMBER description)
    Q_PROPERTY(QList<Utils::ObjectConfigField> fields MEMBER fields)
    Q_PROPERTY(QList<Utils::ObjectConfigFieldGroup> groups MEMBER groups)

public:
    bool isValid() const { return !fields.isEmpty() && !groups.isEmpty(); }

    QString title;
    QString description;
    QList<ObjectConfigField> fields;
    QList<ObjectConfigFieldGroup> groups;

    bool operator==(const ObjectConfig &other) const
    {
        return title == other.title && description == other.description && fields == other.fields
            && groups == other.groups;
    }
    bool operator!=(const ObjectConfig &other) const { return !(*this == other); }
};

} // namespace Utils
