#include "document/vaultcopytext.h"

#include "document/queldadocument.h"
#include "model/notebook/note.h"
#include "model/notebook/notes.h"
#include "model/screenplay/scene.h"
#include "model/structure/structure.h"
#include "model/structure/structureelement.h"

#include <QJsonDocument>
#include <QJsonObject>

VaultCopyText::VaultCopyText(QueldaDocument *document, QObject *parent)
    : QObject(parent)
    , m_document(document)
{
    if (m_document == nullptr)
        return;
    // A reset or a load brings a structure of its own, with cards of its own.
    connect(m_document, &QueldaDocument::structureChanged, this, [this] {
        clear();
        followStructure();
    });
    connect(m_document, &QueldaDocument::justReset, this, &VaultCopyText::clear);
    connect(m_document, &QueldaDocument::justLoaded, this, &VaultCopyText::clear);
    followStructure();
}

VaultCopyText::~VaultCopyText()
{
    clear();
}

void VaultCopyText::followStructure()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_structureConnections))
        disconnect(connection);
    m_structureConnections.clear();
    Structure *structure = m_document ? m_document->structure() : nullptr;
    if (structure == nullptr)
        return;
    // A card's place is written relative to the canvas.
    m_structureConnections = { connect(structure, &Structure::canvasWidthChanged, this,
                                    &VaultCopyText::clear),
        connect(structure, &Structure::canvasHeightChanged, this, &VaultCopyText::clear) };
}

void VaultCopyText::clear()
{
    for (const Entry &entry : std::as_const(m_texts)) {
        for (const QMetaObject::Connection &connection : entry.connections)
            disconnect(connection);
    }
    m_texts.clear();
}

bool VaultCopyText::prepare(int count)
{
    const Structure *structure = m_document ? m_document->structure() : nullptr;
    if (structure == nullptr)
        return true;
    for (int i = 0; i < structure->elementCount(); ++i) {
        const StructureElement *card = structure->elementAt(i);
        if (card == nullptr || m_texts.contains(card))
            continue;
        if (count-- <= 0)
            return false;
        store(card, QObjectSerializer::toJsonText(card));
    }
    return true;
}

QObjectSerializer::TextPieces VaultCopyText::pieces()
{
    if (m_document == nullptr)
        return QObjectSerializer::TextPieces();
    QObjectSerializer::TextPieces json = QObjectSerializer::toJsonTextPieces(m_document, this);
    // The key sorts first, as a JSON object would keep it.
    QByteArray source = QJsonDocument(
        QJsonObject { { QStringLiteral("$sourceFileName"), m_document->fileName() } })
                            .toJson(QJsonDocument::Compact);
    source.chop(1);
    source.remove(0, 1);
    json.insert(1, json.rest().size() > 2 ? source + ',' : source);
    return json;
}

bool VaultCopyText::keeps(const QObject *object) const
{
    return object != nullptr && object->metaObject() == &StructureElement::staticMetaObject;
}

const QByteArray *VaultCopyText::text(const QObject *object) const
{
    const auto found = m_texts.constFind(static_cast<const StructureElement *>(object));
    return found == m_texts.constEnd() ? nullptr : &found->text;
}

void VaultCopyText::store(const QObject *object, const QByteArray &text)
{
    // Its signals are connected to, which a const object does not allow.
    auto *card = static_cast<StructureElement *>(const_cast<QObject *>(object));
    ++m_cardsWritten;
    Entry &entry = m_texts[card];
    entry.text = text;
    if (!entry.connections.isEmpty())
        return;
    // Nearly everything the card's scene holds reports through elementChanged(); these are the
    // stored properties of the card, its scene and the scene's notes that change without it.
    const auto forgetCard = [this, card] { forget(card); };
    entry.connections = { connect(card, &StructureElement::elementChanged, this, forgetCard),
        connect(card, &StructureElement::sceneChanged, this, forgetCard),
        connect(card, &StructureElement::stackIdChanged, this, forgetCard),
        connect(card, &StructureElement::stackLeaderChanged, this, forgetCard),
        connect(card, &StructureElement::undoRedoEnabledChanged, this, forgetCard),
        connect(card, &QObject::destroyed, this, forgetCard) };
    const Scene *scene = card->scene();
    if (scene == nullptr)
        return;
    for (void (Scene::*changed)() :
        { &Scene::enabledChanged, &Scene::typeChanged, &Scene::tagsChanged })
        entry.connections.append(connect(scene, changed, this, forgetCard));
    // A note added or removed reports through the card; a new note is followed from the
    // card's next text on.
    if (const Notes *notes = scene->existingNotes()) {
        for (int i = 0; i < notes->noteCount(); ++i)
            entry.connections.append(
                connect(notes->noteAt(i), &Note::colorChanged, this, forgetCard));
    }
}

void VaultCopyText::forget(const StructureElement *card)
{
    const auto found = m_texts.find(card);
    if (found == m_texts.end())
        return;
    for (const QMetaObject::Connection &connection : std::as_const(found->connections))
        disconnect(connection);
    m_texts.erase(found);
}
