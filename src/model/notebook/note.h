#pragma once

#include "core/qobjectserializer.h"

#include <QColor>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One entry of a notebook: a text note or a check list. Its parent is the
// owning Notes list. This first form keeps the note's id, type, title,
// content, colour and form answers; forms and attachments of notes join it
// with the notebook. GUI thread only.
class Note : public QObject, public QObjectSerializer::Interface
{
    Q_OBJECT
    Q_INTERFACES(QObjectSerializer::Interface)
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

public:
    enum Type { TextNoteType = 0, FormNoteType = 1, CheckListNoteType = 2 };
    Q_ENUM(Type)

    Q_INVOKABLE explicit Note(QObject *parent = nullptr);
    ~Note() override;

    // A braced UUID is assigned on first read.
    Q_PROPERTY(QString id READ id NOTIFY idChanged)
    QString id() const;
    void setId(const QString &value);

    Q_PROPERTY(Type type READ type NOTIFY typeChanged)
    Type type() const { return m_type; }
    void setType(Type value);

    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    void setTitle(const QString &value);
    QString title() const { return m_title; }

    // Plain text (a string), rich text (an object) or check-list items (an array).
    Q_PROPERTY(QJsonValue content READ content WRITE setContent NOTIFY contentChanged)
    void setContent(const QJsonValue &value);
    QJsonValue content() const { return m_content; }

    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    void setColor(const QColor &value);
    QColor color() const { return m_color; }

    Q_PROPERTY(QJsonObject formData READ formData WRITE setFormData NOTIFY formDataChanged)
    void setFormData(const QJsonObject &value);
    QJsonObject formData() const { return m_formData; }

    // QObjectSerializer::Interface
    void serializeToJson(QJsonObject &json) override;
    void deserializeFromJson(const QJsonObject &json) override;

signals:
    void aboutToDelete(Note *note);
    void idChanged();
    void typeChanged();
    void titleChanged();
    void contentChanged();
    void colorChanged();
    void formDataChanged();
    void noteModified();

private:
    mutable QString m_id;
    QString m_title;
    QJsonValue m_content;
    QJsonObject m_formData;
    QColor m_color = Qt::white;
    Type m_type = TextNoteType;
};
