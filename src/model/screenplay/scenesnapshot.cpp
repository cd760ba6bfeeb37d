// The scene snapshot: a binary image of a scene's editable content that undo
// commands keep in memory and apply again.

#include "model/screenplay/scene.h"

#include "model/modeldocument.h"
#include "model/screenplay/scenedualdialogue.h"
#include "model/screenplay/sceneheading.h"
#include "model/structure/structure.h"
#include "model/structure/structureelement.h"

#include <QDataStream>
#include <QHash>
#include <QScopeGuard>
#include <QSet>
#include <QTextCharFormat>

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

struct SnapshotData
{
    QString sceneId;
    QString synopsis;
    QColor color;
    qint32 cursorPosition = -1;
    QString locationType;
    QString location;
    QString moment;
    QList<ParagraphRecord> records;
};

// Container sizes as Qt writes them: a quint32, or this marker followed by a
// qint64 for sizes that do not fit below it.
constexpr quint32 ExtendedSizeMarker = 0xFFFFFFFE;
constexpr quint32 NullSizeMarker = 0xFFFFFFFF;

// The fewest bytes a paragraph record and a format range can take; counts
// that promise more than the data holds come from damaged data.
constexpr qint64 MinimumRecordSize = 4 + 4 + 4 + 4 + 4 + 1;
constexpr qint64 MinimumRangeSize = 4 + 4 + 4 + 4;

void writeSize(QDataStream &stream, qint64 size)
{
    if (size < qint64(ExtendedSizeMarker)) {
        stream << quint32(size);
    } else {
        stream << ExtendedSizeMarker << size;
    }
}

qint64 readSize(QDataStream &stream)
{
    quint32 size = 0;
    stream >> size;
    if (size == NullSizeMarker)
        return -1;
    if (size != ExtendedSizeMarker)
        return qint64(size);
    qint64 extended = -1;
    stream >> extended;
    return extended;
}

qint64 bytesLeft(const QDataStream &stream)
{
    return stream.device() != nullptr ? stream.device()->bytesAvailable() : 0;
}

void writeFormats(QDataStream &stream, const QList<QTextLayout::FormatRange> &formats)
{
    writeSize(stream, formats.size());
    for (const QTextLayout::FormatRange &range : formats)
        stream << qint32(range.start) << qint32(range.length) << range.format;
}

bool readFormats(QDataStream &stream, QList<QTextLayout::FormatRange> &formats)
{
    const qint64 count = readSize(stream);
    if (stream.status() != QDataStream::Ok || count < 0
        || count > bytesLeft(stream) / MinimumRangeSize)
        return false;
    for (qint64 i = 0; i < count; ++i) {
        qint32 start = 0;
        qint32 length = 0;
        QTextCharFormat format;
        stream >> start >> length >> format;
        if (stream.status() != QDataStream::Ok)
            return false;
        QTextLayout::FormatRange range;
        range.start = start;
        range.length = length;
        range.format = format;
        formats.append(range);
    }
    return true;
}

// Reads a whole snapshot; false when it is short, damaged or has bytes left
// over, so that nothing is applied from it.
bool readSnapshot(const QByteArray &bytes, SnapshotData &data)
{
    QDataStream stream(bytes);
    stream >> data.sceneId >> data.synopsis >> data.color >> data.cursorPosition;
    stream >> data.locationType >> data.location >> data.moment;

    qint64 count = -1;
    stream >> count;
    if (stream.status() != QDataStream::Ok || count < 0
        || count > bytesLeft(stream) / MinimumRecordSize)
        return false;

    for (qint64 i = 0; i < count; ++i) {
        ParagraphRecord record;
        stream >> record.id >> record.type >> record.alignment >> record.text;
        if (stream.status() != QDataStream::Ok || !readFormats(stream, record.formats))
            return false;
        stream >> record.dualDialogueStart;
        if (stream.status() != QDataStream::Ok || record.type < SceneElement::Min
            || record.type > SceneElement::Max)
            return false;
        data.records.append(record);
    }
    return stream.status() == QDataStream::Ok && stream.atEnd();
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
        const SceneDualDialogue *pair = m_dualDialogueCues.value(element);
        const bool dualDialogueStart = element->type() == SceneElement::Character
            && element->scene() != nullptr && pair != nullptr && pair->leftCharacter() == element;
        stream << element->id() << qint32(element->type()) << qint32(element->alignment())
               << element->text();
        writeFormats(stream, element->textFormats());
        stream << dualDialogueStart;
    }
    return bytes;
}

bool Scene::resetFromByteArray(const QByteArray &snapshot)
{
    // The whole snapshot is read and checked before anything changes: a
    // damaged one must not empty or garble the scene.
    SnapshotData data;
    if (!readSnapshot(snapshot, data))
        return false;
    if (!m_id.isEmpty() && m_id != data.sceneId)
        return false;

    const bool savedUndo = m_undoRedoEnabled;
    m_undoRedoEnabled = false;
    const auto restore = qScopeGuard([&] { m_undoRedoEnabled = savedUndo; });

    if (m_id.isEmpty())
        setId(data.sceneId);

    emitSceneAboutToReset();

    setSynopsis(data.synopsis);
    setColor(data.color);
    // As stored, not through the upper-casing writers, so that a restore
    // gives back exactly what was captured.
    m_heading->restoreTexts(data.locationType, data.location, data.moment);

    // The paragraphs are listed again in one change: the survivors by their ids, new ones
    // made for the others. One insertion or removal per paragraph made the undo of a long
    // paste quadratic. An id listed twice keeps its first paragraph.
    QHash<QString, SceneElement *> survivors;
    survivors.reserve(m_elements.size());
    for (SceneElement *element : std::as_const(m_elements)) {
        if (!survivors.contains(element->id()))
            survivors.insert(element->id(), element);
    }

    QList<SceneElement *> list;
    list.reserve(data.records.size());
    QSet<SceneElement *> dualDialogueStarts;
    QList<SceneElement *> dualDialogueStartOrder;
    for (const ParagraphRecord &record : std::as_const(data.records)) {
        SceneElement *element = survivors.take(record.id);
        const bool reuse = element != nullptr;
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
        // A new paragraph is announced by the reset; reports of each field would reach
        // every editor of the scene once per paragraph.
        if (!reuse)
            element->discardPendingChanges();
        list.append(element);
        if (record.dualDialogueStart && !dualDialogueStarts.contains(element)) {
            dualDialogueStarts.insert(element);
            dualDialogueStartOrder.append(element);
        }
    }
    setElements(list);

    // Pairs that the snapshot does not start go; the others are built again.
    const QList<SceneDualDialogue *> pairs = m_dualDialogues;
    for (SceneDualDialogue *dd : pairs) {
        SceneElement *left = dd->leftCharacter();
        const bool kept = dd->isValid() && dualDialogueStarts.contains(left)
            && indexOfElement(dd->rightCharacter()) >= 0;
        if (!kept && left != nullptr)
            dissolveDualDialogue(left);
    }
    for (SceneElement *element : std::as_const(dualDialogueStartOrder))
        createDualDialogue(element);

    emitSceneReset(data.cursorPosition, nullptr);
    return true;
}

Scene *Scene::fromByteArray(const QByteArray &snapshot)
{
    QDataStream stream(snapshot);
    QString sceneId;
    stream >> sceneId;
    if (stream.status() != QDataStream::Ok)
        return nullptr;

    Structure *structure = ModelDocument::instance()->structure();
    StructureElement *card
        = structure != nullptr ? structure->findElementBySceneID(sceneId) : nullptr;
    Scene *scene = card != nullptr ? card->scene() : nullptr;
    if (scene != nullptr && scene->resetFromByteArray(snapshot))
        return scene;
    return nullptr;
}
