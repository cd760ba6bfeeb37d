#pragma once

#include "core/qobjectserializer.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

class QueldaDocument;
class StructureElement;

// The JSON text of a document, as QObjectSerializer::toJsonText() writes it, for copies taken
// again and again while the user types: the index cards, which hold nearly all of a
// document's text (their scenes with every paragraph), are written once and kept until they
// change, so that a copy writes anew only the cards changed since the last one. The cards
// that have no text yet are written a few at a time by prepare(), between the user's key
// presses, never all at once.
//
// A card's text is forgotten when the card says it changed (its scene and all the scene holds
// report through it), when one of its own stored properties changes, when the canvas that its
// place is relative to is resized, and when the document is reset. GUI thread only.
class VaultCopyText : public QObject, public QObjectSerializer::TextCache
{
    Q_OBJECT

public:
    explicit VaultCopyText(QueldaDocument *document, QObject *parent = nullptr);
    ~VaultCopyText() override;

    // Writes the text of at most count cards that have none. True when every card of the
    // document has its text, so that text() writes no card.
    bool prepare(int count);
    // The document's JSON text, with "$sourceFileName" (the document's file name) added, in
    // pieces that may be put together on another thread.
    QObjectSerializer::TextPieces pieces();

    // How many card texts have been written, in all.
    int cardsWritten() const { return m_cardsWritten; }

    void clear();

    // QObjectSerializer::TextCache
    bool keeps(const QObject *object) const override;
    const QByteArray *text(const QObject *object) const override;
    void store(const QObject *object, const QByteArray &text) override;

private:
    struct Entry
    {
        QByteArray text;
        QList<QMetaObject::Connection> connections;
    };

    void forget(const StructureElement *card);
    void followStructure();

    QPointer<QueldaDocument> m_document;
    QHash<const StructureElement *, Entry> m_texts;
    QList<QMetaObject::Connection> m_structureConnections;
    int m_cardsWritten = 0;
};
