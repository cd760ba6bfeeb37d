/*
 * Stores one question's values and signals each real change. The text setters take a value only
 * while the current one is empty; indentation, type and metadata can be replaced. Form, a friend,
 * calls these private setters while it reads its JSON.
 */
#include "model/notebook/formquestion.h"

FormQuestion::FormQuestion(QObject *parent)
    : QObject(parent)
{
}

FormQuestion::~FormQuestion()
{
    emit aboutToDelete(this);
}

void FormQuestion::setId(const QString &value)
{
    if (m_id == value || !m_id.isEmpty())
        return;
    m_id = value;
    emit idChanged();
}

// A numbered question cannot be renumbered. Form creates new question objects on every read, so a
// freshly computed number always meets an empty one.
void FormQuestion::setNumber(const QString &value)
{
    if (m_number == value || !m_number.isEmpty())
        return;
    m_number = value;
    emit numberChanged();
}

void FormQuestion::setQuestionText(const QString &value)
{
    if (m_questionText == value || !m_questionText.isEmpty())
        return;
    m_questionText = value;
    emit questionTextChanged();
}

void FormQuestion::setAnswerHint(const QString &value)
{
    if (m_answerHint == value || !m_answerHint.isEmpty())
        return;
    m_answerHint = value;
    emit answerHintChanged();
}

void FormQuestion::setIndentation(int value)
{
    if (m_indentation == value)
        return;
    m_indentation = value;
    emit indentationChanged();
}

void FormQuestion::setType(Type value)
{
    if (m_type == value)
        return;
    m_type = value;
    emit typeChanged();
}

void FormQuestion::setMetaData(const QJsonObject &value)
{
    if (m_metaData == value)
        return;
    m_metaData = value;
    emit metaDataChanged();
}

#include "moc_formquestion.cpp"
