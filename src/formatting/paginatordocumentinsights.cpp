/*
 * Keeps block ranges by serial number, with a second index from each scene id to the lowest serial
 * number of that scene. insert() keeps the two in step, and a lookup that finds nothing gives a
 * default BlockRange. The whole set travels with a text document as a dynamic property:
 * fromDocument() returns a copy, so changes to it reach the document only through storeIn().
 */
#include "formatting/paginatordocumentinsights.h"

#include <QTextDocument>
#include <QVariant>

const char *PaginatorDocumentInsights::propertyName = "#PaginatorDocumentInsights";

void PaginatorDocumentInsights::insert(const BlockRange &range)
{
    const auto replaced = m_ranges.constFind(range.serialNumber);
    // Worked out before the insertion overwrites the old range. If scene A has 4 and 5 and 4 goes
    // to scene B, A's first number must rise to 5, which only a rebuild finds.
    const bool otherScene = replaced != m_ranges.cend() && replaced->sceneId != range.sceneId;
    m_ranges.insert(range.serialNumber, range);
    if (otherScene) {
        indexSceneIds();
        return;
    }
    // Ranges may come in any order: after 7, a 3 takes over as first, and a later 5 changes
    // nothing.
    const auto first = m_firstSerialNumbers.constFind(range.sceneId);
    if (first == m_firstSerialNumbers.cend() || range.serialNumber < *first)
        m_firstSerialNumbers.insert(range.sceneId, range.serialNumber);
}

void PaginatorDocumentInsights::clear()
{
    m_ranges.clear();
    m_firstSerialNumbers.clear();
}

void PaginatorDocumentInsights::indexSceneIds()
{
    m_firstSerialNumbers.clear();
    // Walked in ascending order: the first number of a scene stays.
    for (auto it = m_ranges.cbegin(); it != m_ranges.cend(); ++it) {
        if (!m_firstSerialNumbers.contains(it->sceneId))
            m_firstSerialNumbers.insert(it->sceneId, it->serialNumber);
    }
}

PaginatorDocumentInsights::BlockRange PaginatorDocumentInsights::findBySerialNumber(
    int serialNumber) const
{
    return m_ranges.value(serialNumber);
}

PaginatorDocumentInsights::BlockRange PaginatorDocumentInsights::findBySceneId(
    const QString &sceneId) const
{
    const auto first = m_firstSerialNumbers.constFind(sceneId);
    return first == m_firstSerialNumbers.cend() ? BlockRange() : m_ranges.value(*first);
}

PaginatorDocumentInsights PaginatorDocumentInsights::fromDocument(const QTextDocument *document)
{
    if (document == nullptr)
        return PaginatorDocumentInsights();
    const QVariant value = document->property(propertyName);
    if (!value.isValid())
        return PaginatorDocumentInsights();
    if (value.metaType() == QMetaType::fromType<PaginatorDocumentInsights>())
        return value.value<PaginatorDocumentInsights>();
    // convert() alters the variant it is called on, hence the copy.
    QVariant converted = value;
    if (converted.convert(QMetaType::fromType<PaginatorDocumentInsights>()))
        return converted.value<PaginatorDocumentInsights>();
    return PaginatorDocumentInsights();
}

void PaginatorDocumentInsights::storeIn(QTextDocument *document) const
{
    if (document != nullptr)
        document->setProperty(propertyName, QVariant::fromValue(*this));
}
