#pragma once

#include "core/qobjectserializer.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class FormQuestion;
class QAbstractListModel;
template <class T> class QObjectListModel;
Q_MOC_INCLUDE("model/notebook/formquestion.h")

// A questionnaire that form notes answer: a character sheet, a scene or
// location checklist, a story worksheet. A child of its Forms list. Every
// property is set while the form is read from its JSON form; the identifying
// texts only once, so reading the same JSON twice changes nothing.
//
// JSON form: {"id", "type" (a Form::Type key), "title", "subtitle",
// "createdBy", "version", "moreInfoUrl", "questions": [{"id", "question",
// "answerHint", "type" (a FormQuestion::Type key), "metaData",
// "indentation"}]}. Question numbers are computed from the indentations.
class Form : public QObject, public QObjectSerializer::Interface
{
    Q_OBJECT
    Q_INTERFACES(QObjectSerializer::Interface)
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

public:
    enum Type {
        PropForm = 0,
        SceneForm = 1,
        StoryForm = 2,
        GeneralForm = 3,
        LocationForm = 4,
        CharacterForm = 5,
        RelationshipForm = 6
    };
    Q_ENUM(Type)

    Q_INVOKABLE explicit Form(QObject *parent = nullptr);
    // Announces aboutToDelete(this) first.
    ~Form() override;

    Q_PROPERTY(Type type READ type NOTIFY typeChanged)
    Type type() const { return m_type; }

    Q_PROPERTY(QString id READ id NOTIFY idChanged)
    QString id() const { return m_id; }

    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    QString title() const { return m_title; }

    Q_PROPERTY(QString subtitle READ subtitle NOTIFY subtitleChanged)
    QString subtitle() const { return m_subtitle; }

    Q_PROPERTY(QString createdBy READ createdBy NOTIFY createdByChanged)
    QString createdBy() const { return m_createdBy; }

    Q_PROPERTY(QString version READ version NOTIFY versionChanged)
    QString version() const { return m_version; }

    Q_PROPERTY(QUrl moreInfoUrl READ moreInfoUrl NOTIFY moreInfoUrlChanged)
    QUrl moreInfoUrl() const { return m_moreInfoUrl; }

    // FormQuestion rows owned by the form.
    Q_PROPERTY(QAbstractListModel *questionsModel READ questionsModel CONSTANT STORED false)
    QAbstractListModel *questionsModel() const;

    Q_PROPERTY(int questionCount READ questionCount NOTIFY questionCountChanged)
    int questionCount() const;

    Q_INVOKABLE FormQuestion *questionAt(int index) const;

    // Every question id mapped to an empty string; built once and cached.
    QJsonObject formDataTemplate();
    // Keeps the data's values of the form's question ids, drops other keys.
    void validateFormData(QJsonObject &data);

    // How many notes of the document use the form; kept by the document.
    int useCount() const { return m_useCount; }
    void setUseCount(int value) { m_useCount = value; }

    // QObjectSerializer::Interface
    void serializeToJson(QJsonObject &json) override;
    void deserializeFromJson(const QJsonObject &json) override;

signals:
    void aboutToDelete(Form *form);
    void typeChanged();
    void idChanged();
    void titleChanged();
    void subtitleChanged();
    void createdByChanged();
    void versionChanged();
    void moreInfoUrlChanged();
    void questionCountChanged();

private:
    void setType(Type value);
    void setId(const QString &value);
    void setTitle(const QString &value);
    void setSubtitle(const QString &value);
    void setCreatedBy(const QString &value);
    void setVersion(const QString &value);
    void setMoreInfoUrl(const QUrl &value);

    Type m_type = GeneralForm;
    QString m_id;
    QString m_title;
    QString m_subtitle;
    QString m_createdBy;
    QString m_version;
    QUrl m_moreInfoUrl;
    QObjectListModel<FormQuestion *> *m_questions = nullptr;
    QJsonObject m_formDataTemplate;
    int m_useCount = 0;
};
