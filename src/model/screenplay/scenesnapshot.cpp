// The scene snapshot: a binary image of a scene's editable content that undo
// commands keep in memory and apply again.

#include "model/screenplay/scene.h"

#include "document/queldadocument.h"
#include "model/screenplay/scenedualdialogue.h"
#include "model/screenplay/sceneheading.h"
#include "model/structure/structure.h"
#include "model/structure/structureelement.h"

#include <QDataStream>
#include <QScopeGuard>
#include <QTextCharFormat>
#include <QUuid>

namespace {

struct ParagraphRecord
{
    QString id;
    qint32 type = 0;
    qint32 alignment = 0;
    QString text;
    QList<QTextLayout::FormatRange> formats;
    bool dualDialogueStart = false;
};

void writeFormats(QDataStream &stream, const QList<QTextLayout::FormatRange> &formats)
{
    stream << quint32(formats.size());
    for (const QTextLayout::FormatRange &range : formats)
        stream << qint32(range.start) << qint32(range.length) << range.format;
}

QList<QTextLayout::FormatRange> readFormats(QDataStream &stream)
{
    quint32 count = 0;
    stream >> count;
    QList<QTextLayout::FormatRange> formats;
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        qint32 start = 0, length = 0;
        QTextCharFormat format;
        stream >> start >> length >> format;
        if (stream.status() != QDataStream::Ok)
            break;
        QTextLayout::FormatRange range;
        range.start = start;
        range.length = length;
        range.format = format;
        formats.append(range);
    }
    return formats;
}

} // namespace

QByteArray Scene::toByteArray() const
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);

    stream << m_id << m_synopsis << m_color << qint32(m_cursorPosition);
    stream << m_heading->locationType() << m_heading->location() << m_heading->moment();
    stream << qint64(m_elements.size());
    for (SceneElement *element : m_elements) {
        const bool dualDialogueStart = element->type() == SceneElement::Character
            && element->scene() != nullptr
            && std::any_of(m_dualDialogues.begin(), m_dualDialogues.end(),
                [element](const SceneDualDialogue *dd) { return dd->leftCharacter() == element; });
        stream << element->id() << qint32(element->type()) << qint32(element->alignment())
               << element->text();
        writeFormats(stream, element->textFormats());
        stream << dualDialogueStart;
    }
    return bytes;
}

bool Scene::resetFromByteArray(const QByteArray &snapshot)
{
    const bool savedUndo = m_undoRedoEnabled;
    m_undoRedoEnabled = false;
    const auto restore = qScopeGuard([&] { m_undoRedoEnabled = savedUndo; });

    QDataStream stream(snapshot);

    QString sceneId;
    stream >> sceneId;
    if (m_id.isEmpty())
        setId(sceneId);
    else if (m_id != sceneId)
        return false;

    emit sceneAboutToReset();

    QString synopsis;
    stream >> synopsis;
    setSynopsis(synopsis);

    QColor color;
    stream >> color;
    setColor(color);

    qint32 cursorPosition = -1;
    stream >> cursorPosition;

    QString text;
    stream >> text;
    m_heading->setLocationType(text);
    stream >> text;
    m_heading->setLocation(text);
    stream >> text;
    m_heading->setMoment(text);

    qint64 count = 0;
    stream >> count;
    QList<ParagraphRecord> records;
    QStringList ids;
    for (qint64 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        ParagraphRecord record;
        stream >> record.id >> record.type >> record.alignment >> record.text;
        record.formats = readFormats(stream);
        stream >> record.dualDialogueStart;
        if (stream.status() != QDataStream::Ok)
            break;
        ids.append(record.id);
        records.append(record);
    }

    for (int i = elementCount() - 1; i >= 0; --i) {
        SceneElement *element = m_elements.at(i);
        const QString id = element->id();
        if (ids.contains(id))
            ids.removeOne(id);
        else
            removeElement(element);
    }

    QList<SceneElement *> dualDialogueStarts;
    for (int i = 0; i < records.size(); ++i) {
        const ParagraphRecord &record = records.at(i);
        SceneElement *element = elementAt(i);
        const bool reuse = element != nullptr && element->id() == record.id;
        if (!reuse) {
            element = new SceneElement(this);
            element->setId(record.id);
        }
        element->setType(SceneElement::Type(record.type));
        element->setAlignment(element->type() == SceneElement::Action
                ? Qt::Alignment(record.alignment)
                : Qt::Alignment());
        element->setText(record.text);
        element->setTextFormats(record.formats);
        if (!reuse)
            insertElementAt(element, i);
        if (record.dualDialogueStart)
            dualDialogueStarts.append(element);
    }

    for (SceneElement *element : std::as_const(dualDialogueStarts))
        createDualDialogue(element);

    emit sceneReset(cursorPosition, nullptr);
    return true;
}

Scene *Scene::fromByteArray(const QByteArray &snapshot)
{
    QDataStream stream(snapshot);
    QString sceneId;
    stream >> sceneId;

    Structure *structure = QueldaDocument::instance()->structure();
    StructureElement *card
        = structure != nullptr ? structure->findElementBySceneID(sceneId) : nullptr;
    Scene *scene = card != nullptr ? card->scene() : nullptr;
    if (scene != nullptr && scene->resetFromByteArray(snapshot))
        return scene;
    return nullptr;
}
