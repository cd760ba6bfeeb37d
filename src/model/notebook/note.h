#pragma once

#include "core/qobjectproperty.h"
#include "core/qobjectserializer.h"

#include <QColor>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class Attachments;
class Form;
class Notes;
class QTextCursor;
Q_MOC_INCLUDE("model/notebook/attachments.h")
Q_MOC_INCLUDE("model/notebook/form.h")
Q_MOC_INCLUDE("model/notebook/notes.h")

// One entry of a notebook: a text note (plain text, or rich text as a delta
// object), a form note (the answers to a Form's questions, keyed by question
// id) or a check list (an array of {"_text", "_checked"} items). Its parent
// is the owning Notes list, which creates, orders and removes it.
//
// The id is a braced UUID given on first read and kept for life; findById()
// finds a live note by it. A form note refers to a form of the document by
// id; the document counts the notes that use each form. GUI thread only.
class Note : public QObject, public QObjectSerializer::Interface
{
    Q_OBJECT
    Q_INTERFACES(QObjectSerializer::Interface)
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

public:
    enum Type { TextNoteType = 0, FormNoteType = 1, CheckListNoteType = 2 };
    Q_ENUM(Type)

    struct WriteOptions
    {
        int headingLevel = 2;
        bool includeTitle = true;
        bool includeSummary = true;
        bool includeAnswerHints = true;
        bool skipUnansweredQuestions = true;
    };

    Q_INVOKABLE explicit Note(QObject *parent = nullptr);
    // Gives up the id, then announces aboutToDelete(this).
    ~Note() override;

    // The live note of that id, or null.
    static Note *findById(const QString &id);

    // The parent when it is a notes list.
    Q_PROPERTY(Notes *notes READ notes CONSTANT STORED false)
    Notes *notes() const;

    // A braced UUID is assigned on first read.
    Q_PROPERTY(QString id READ id NOTIFY idChanged)
    QString id() const;
    // For loading: taken only while the note has no id yet.
    void setId(const QString &value);

    Q_PROPERTY(Type type READ type NOTIFY typeChanged)
    Type type() const { return m_type; }
    void setType(Type value);

    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    void setTitle(const QString &value);
    QString title() const { return m_title; }

    // Not stored: a form note gets it again from its form.
    Q_PROPERTY(QString summary READ summary WRITE setSummary NOTIFY summaryChanged STORED false)
    void setSummary(const QString &value);
    QString summary() const { return m_summary; }

    // Plain text (a string), rich text (an object) or check-list items (an array).
    Q_PROPERTY(QJsonValue content READ content WRITE setContent NOTIFY contentChanged)
    void setContent(const QJsonValue &value);
    QJsonValue content() const { return m_content; }

    // Recorded for undo.
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    void setColor(const QColor &value);
    QColor color() const { return m_color; }

    Q_PROPERTY(QString formId READ formId NOTIFY formIdChanged)
    QString formId() const { return m_formId; }
    // Binds the note to the document's form of that id (copied from the
    // library forms when the document has none); an unknown id clears it.
    void setFormId(const QString &value);

    Q_PROPERTY(Form *form READ form NOTIFY formChanged RESET resetForm STORED false)
    Form *form() const { return m_form; }
    void resetForm();

    // A form note's answers, keyed by question id.
    Q_PROPERTY(QJsonObject formData READ formData WRITE setFormData NOTIFY formDataChanged)
    void setFormData(const QJsonObject &value);
    QJsonObject formData() const { return m_formData; }
    // Sets one answer and always announces formDataChanged.
    Q_INVOKABLE void setFormData(const QString &key, const QJsonValue &value);
    Q_INVOKABLE QJsonValue getFormData(const QString &key) const;

    Q_PROPERTY(Attachments *attachments READ attachments CONSTANT)
    Attachments *attachments() const { return m_attachments; }

    // Writes the note for a report at the cursor.
    void writeToTextCursor(QTextCursor &cursor, const WriteOptions &options) const;

    // QObjectSerializer::Interface
    void prepareForSerialization() override;
    void serializeToJson(QJsonObject &json) override;
    void deserializeFromJson(const QJsonObject &json) override;

signals:
    void aboutToDelete(Note *note);
    void idChanged();
    void typeChanged();
    void titleChanged();
    void summaryChanged();
    void contentChanged();
    void colorChanged();
    void formIdChanged();
    void formChanged();
    void formDataChanged();
    void noteModified();

private:
    friend class Notes;

    void setForm(Form *form);
    void writeFormAnswers(QTextCursor &cursor, const WriteOptions &options) const;
    void writeCheckList(QTextCursor &cursor) const;

    mutable QString m_id;
    QString m_title;
    QString m_formId;
    QString m_summary;
    bool m_autoSummary = false;
    QJsonValue m_content;
    QJsonObject m_formData;
    QColor m_color = Qt::white;
    Type m_type = TextNoteType;
    QObjectProperty<Form> m_form { this, "form" };
    Attachments *m_attachments = nullptr;
};
