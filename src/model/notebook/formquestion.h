#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One question of a form; a child of its form. Every property is set while
// the form is read; id, number, question text and answer hint only once.
class FormQuestion : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

public:
    // RadioButons is spelt as the stored form files spell it.
    enum Type {
        None = 0,
        ShortParagraph = 1,
        LongParagraph = 2,
        RadioButons = 3,
        CheckBoxes = 4,
        Date = 5,
        Time = 6,
        LinearScale = 7
    };
    Q_ENUM(Type)

    explicit FormQuestion(QObject *parent = nullptr);
    // Announces aboutToDelete(this) first.
    ~FormQuestion() override;

    // The key of the answer in a note's form data.
    Q_PROPERTY(QString id READ id NOTIFY idChanged)
    QString id() const { return m_id; }

    // Hierarchical number such as "1", "1.1" or "2".
    Q_PROPERTY(QString number READ number NOTIFY numberChanged)
    QString number() const { return m_number; }

    Q_PROPERTY(QString questionText READ questionText NOTIFY questionTextChanged)
    QString questionText() const { return m_questionText; }

    Q_PROPERTY(QString answerHint READ answerHint NOTIFY answerHintChanged)
    QString answerHint() const { return m_answerHint; }

    // Nesting level, 0 or more.
    Q_PROPERTY(int indentation READ indentation NOTIFY indentationChanged)
    int indentation() const { return m_indentation; }

    Q_PROPERTY(Type type READ type NOTIFY typeChanged)
    Type type() const { return m_type; }

    // Settings of the answer field that depend on its type.
    Q_PROPERTY(QJsonObject metaData READ metaData NOTIFY metaDataChanged)
    QJsonObject metaData() const { return m_metaData; }

signals:
    void aboutToDelete(FormQuestion *question);
    void idChanged();
    void numberChanged();
    void questionTextChanged();
    void answerHintChanged();
    void indentationChanged();
    void typeChanged();
    void metaDataChanged();

private:
    friend class Form;

    void setId(const QString &value);
    void setNumber(const QString &value);
    void setQuestionText(const QString &value);
    void setAnswerHint(const QString &value);
    void setIndentation(int value);
    void setType(Type value);
    void setMetaData(const QJsonObject &value);

    QString m_id;
    QString m_number;
    QString m_questionText;
    QString m_answerHint;
    int m_indentation = 0;
    Type m_type = LongParagraph;
    QJsonObject m_metaData;
};
