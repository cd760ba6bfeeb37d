#include "model/notebook/note.h"

#include <QMetaEnum>
#include <QUuid>

Note::Note(QObject *parent)
    : QObject(parent)
{
    connect(this, &Note::typeChanged, this, &Note::noteModified);
    connect(this, &Note::titleChanged, this, &Note::noteModified);
    connect(this, &Note::contentChanged, this, &Note::noteModified);
    connect(this, &Note::formDataChanged, this, &Note::noteModified);
}

Note::~Note()
{
    emit aboutToDelete(this);
}

QString Note::id() const
{
    if (m_id.isEmpty())
        m_id = QUuid::createUuid().toString();
    return m_id;
}

void Note::setId(const QString &value)
{
    if (!m_id.isEmpty() || value.isEmpty())
        return;
    m_id = value;
    emit idChanged();
}

void Note::setType(Type value)
{
    if (m_type == value)
        return;
    m_type = value;
    emit typeChanged();
}

void Note::setTitle(const QString &value)
{
    if (m_title == value)
        return;
    m_title = value;
    emit titleChanged();
}

void Note::setContent(const QJsonValue &value)
{
    if (m_content == value)
        return;
    m_content = value;
    emit contentChanged();
}

void Note::setColor(const QColor &value)
{
    if (m_color == value)
        return;
    m_color = value;
    emit colorChanged();
}

void Note::setFormData(const QJsonObject &value)
{
    if (m_formData == value)
        return;
    m_formData = value;
    emit formDataChanged();
}

void Note::serializeToJson(QJsonObject &json)
{
    json.insert(QStringLiteral("id"), id());
    json.insert(QStringLiteral("type"),
        QString::fromLatin1(QMetaEnum::fromType<Type>().valueToKey(m_type)));
}

void Note::deserializeFromJson(const QJsonObject &json)
{
    setId(json.value(QStringLiteral("id")).toString());
    bool ok = false;
    const int type = QMetaEnum::fromType<Type>().keyToValue(
        json.value(QStringLiteral("type")).toString().toLatin1().constData(), &ok);
    if (ok)
        setType(Type(type));
}

#include "moc_note.cpp"
