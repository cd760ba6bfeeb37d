/*
 * Turns the JSON form of a questionnaire into a Form with a model of FormQuestion rows, and writes
 * it back. deserializeFromJson drives the private setters, builds and numbers the questions off to
 * the side, then hands them to m_questions in one step. The cached answer template is derived from
 * those questions, so it is dropped when they are replaced; validateFormData filters a note's
 * answers through it. Texts already set survive a second read, while the type and the questions
 * are taken anew.
 */
#include "model/notebook/form.h"

#include "core/qobjectlistmodel.h"
#include "model/notebook/formquestion.h"

#include <QJsonArray>
#include <QMetaEnum>
#include <QUuid>

namespace {

// Set-once texts: taken only while the current value is empty.
template <typename T, typename Signal>
void setOnce(Form *form, T &member, const T &value, Signal signal)
{
    // The first test keeps quiet when both are empty; the second protects a text already set. With
    // member "A" and value "B" nothing changes and no signal is sent.
    if (member == value || !member.isEmpty())
        return;
    member = value;
    emit(form->*signal)();
}

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithBraces);
}

// Accepts the level as a number or as text: " 2 " gives 2. Text that is no integer, a missing
// value and a fraction such as 1.5 give 0.
int indentationOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString().trimmed().toInt();
    return value.toInt();
}

} // namespace

Form::Form(QObject *parent)
    : QObject(parent)
    , m_questions(new QObjectListModel<FormQuestion *>(this))
{
}

Form::~Form()
{
    // Sent while the form's members still exist, so a receiver can still read its id and
    // questions.
    emit aboutToDelete(this);
}

QAbstractListModel *Form::questionsModel() const
{
    return m_questions;
}

int Form::questionCount() const
{
    return m_questions->size();
}

FormQuestion *Form::questionAt(int index) const
{
    return m_questions->at(index);
}

QJsonObject Form::formDataTemplate()
{
    // Two questions sharing an id collapse into one key. A form without questions leaves the cache
    // empty, so the loop just runs again on the next call.
    if (m_formDataTemplate.isEmpty()) {
        for (const FormQuestion *question : m_questions->list())
            m_formDataTemplate.insert(question->id(), QString());
    }
    return m_formDataTemplate;
}

// Ids without an answer are not filled in: with questions a and b, data holding a and x is reduced
// to a alone.
void Form::validateFormData(QJsonObject &data)
{
    const QJsonObject formTemplate = formDataTemplate();
    QJsonObject validated;
    for (auto it = formTemplate.begin(); it != formTemplate.end(); ++it) {
        const auto found = data.constFind(it.key());
        if (found != data.constEnd())
            validated.insert(it.key(), found.value());
    }
    data = validated;
}

void Form::serializeToJson(QJsonObject &json)
{
    json.insert(QStringLiteral("id"), m_id);
    json.insert(QStringLiteral("type"),
        QString::fromLatin1(QMetaEnum::fromType<Type>().valueToKey(m_type)));
    json.insert(QStringLiteral("title"), m_title);
    json.insert(QStringLiteral("subtitle"), m_subtitle);
    json.insert(QStringLiteral("createdBy"), m_createdBy);
    json.insert(QStringLiteral("version"), m_version);
    json.insert(QStringLiteral("moreInfoUrl"), m_moreInfoUrl.toString());

    const QMetaEnum questionTypes = QMetaEnum::fromType<FormQuestion::Type>();
    QJsonArray questions;
    for (const FormQuestion *question : m_questions->list()) {
        questions.append(QJsonObject {
            { QStringLiteral("id"), question->id() },
            { QStringLiteral("question"), question->questionText() },
            { QStringLiteral("answerHint"), question->answerHint() },
            { QStringLiteral("type"),
                QString::fromLatin1(questionTypes.valueToKey(question->type())) },
            { QStringLiteral("metaData"), question->metaData() },
            { QStringLiteral("indentation"), question->indentation() },
        });
    }
    json.insert(QStringLiteral("questions"), questions);
}

void Form::deserializeFromJson(const QJsonObject &json)
{
    const auto idValue = json.constFind(QStringLiteral("id"));
    // A missing id gets a fresh one, but an id stored as an empty string stays empty. When the
    // form already has an id, setOnce discards either value.
    setId(idValue != json.constEnd() ? idValue->toString() : newId());

    bool ok = false;
    const int type = QMetaEnum::fromType<Type>().keyToValue(
        json.value(QStringLiteral("type")).toString().toLatin1().constData(), &ok);
    setType(ok ? Type(type) : GeneralForm);

    setTitle(json.value(QStringLiteral("title")).toString());
    setSubtitle(json.value(QStringLiteral("subtitle")).toString());
    setCreatedBy(json.value(QStringLiteral("createdBy")).toString());
    setVersion(json.value(QStringLiteral("version")).toString());
    setMoreInfoUrl(QUrl(json.value(QStringLiteral("moreInfoUrl")).toString(), QUrl::TolerantMode));

    const QMetaEnum questionTypes = QMetaEnum::fromType<FormQuestion::Type>();
    const QJsonArray items = json.value(QStringLiteral("questions")).toArray();
    QList<FormQuestion *> questions;
    QList<int> levels { 0 };
    for (const QJsonValue &item : items) {
        const QJsonObject object = item.toObject();
        auto *question = new FormQuestion(this);
        // The model is the context object, so the connection ends with it and a question destroyed
        // later does not reach into a dead list.
        connect(question, &FormQuestion::aboutToDelete, m_questions,
            [this](FormQuestion *ptr) { m_questions->remove(ptr); });

        const auto questionId = object.constFind(QStringLiteral("id"));
        question->setId(questionId != object.constEnd() ? questionId->toString() : newId());

        // Clamping to 0 keeps depth at 1 or more, so levels is never empty and levels.last() stays
        // valid.
        const int level = qMax(0, indentationOf(object.value(QStringLiteral("indentation"))));
        const qsizetype depth = level + 1;
        // One counter per depth. Levels 0, 1, 1, 0 give "1", "1.1", "1.2", "2": the same depth
        // counts up, a deeper one appends counters starting at 1, a shallower one drops the deeper
        // counters and then counts up. A jump from 0 straight to 2 gives "1.1.1".
        if (levels.size() == depth) {
            ++levels.last();
        } else if (levels.size() < depth) {
            while (levels.size() < depth)
                levels.append(1);
        } else {
            levels.resize(depth);
            ++levels.last();
        }
        QStringList number;
        for (int entry : std::as_const(levels))
            number.append(QString::number(entry));
        question->setNumber(number.join(u'.'));

        question->setQuestionText(object.value(QStringLiteral("question")).toString());
        question->setAnswerHint(object.value(QStringLiteral("answerHint")).toString());
        const QByteArray typeKey = object.value(QStringLiteral("type")).toString().toLatin1();
        bool typeOk = false;
        const int questionType
            = typeKey.isEmpty() ? -1 : questionTypes.keyToValue(typeKey.constData(), &typeOk);
        // A missing or unknown type leaves the question at its default, LongParagraph.
        if (typeOk)
            question->setType(FormQuestion::Type(questionType));
        question->setMetaData(object.value(QStringLiteral("metaData")).toObject());
        question->setIndentation(level);
        questions.append(question);
    }

    const int oldCount = questionCount();
    // Copied before assign replaces the content, since the old questions must still be found for
    // deletion. deleteLater keeps them alive until control returns to the event loop.
    const QList<FormQuestion *> oldQuestions = m_questions->list();
    m_questions->assign(questions);
    for (FormQuestion *question : oldQuestions) {
        if (!questions.contains(question))
            question->deleteLater();
    }
    m_formDataTemplate = QJsonObject();
    if (oldCount != questionCount())
        emit questionCountChanged();
}

// Not set-once like the texts: a second read can change the type.
void Form::setType(Type value)
{
    if (m_type == value)
        return;
    m_type = value;
    emit typeChanged();
}

void Form::setId(const QString &value)
{
    setOnce(this, m_id, value, &Form::idChanged);
}

void Form::setTitle(const QString &value)
{
    setOnce(this, m_title, value, &Form::titleChanged);
}

void Form::setSubtitle(const QString &value)
{
    setOnce(this, m_subtitle, value, &Form::subtitleChanged);
}

void Form::setCreatedBy(const QString &value)
{
    setOnce(this, m_createdBy, value, &Form::createdByChanged);
}

void Form::setVersion(const QString &value)
{
    setOnce(this, m_version, value, &Form::versionChanged);
}

void Form::setMoreInfoUrl(const QUrl &value)
{
    setOnce(this, m_moreInfoUrl, value, &Form::moreInfoUrlChanged);
}

#include "moc_form.cpp"
