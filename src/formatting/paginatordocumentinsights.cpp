#include "formatting/paginatordocumentinsights.h"

#include <QTextDocument>
#include <QVariant>

const char *PaginatorDocumentInsights::propertyName = "#PaginatorDocumentInsights";

PaginatorDocumentInsights::BlockRange PaginatorDocumentInsights::findBySerialNumber(
    int serialNumber) const
{
    return m_ranges.value(serialNumber);
}

PaginatorDocumentInsights::BlockRange PaginatorDocumentInsights::findBySceneId(
    const QString &sceneId) const
{
    for (auto it = m_ranges.cbegin(); it != m_ranges.cend(); ++it) {
        if (it.value().sceneId == sceneId)
            return it.value();
    }
    return BlockRange();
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
