#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QTextBlock>

class QTextDocument;

// What a pagination run leaves on its laid-out document (as the dynamic
// property "#PaginatorDocumentInsights"): for each laid-out scene entry, keyed
// and ordered by serial number, the scene id and the entry's first and last
// block. Breaks and omitted scenes have no entry. The blocks belong to the
// document and are only valid on its thread while it is not changed.
class PaginatorDocumentInsights
{
public:
    struct BlockRange
    {
        int serialNumber = -1;
        QString sceneId;
        QTextBlock firstBlock;
        QTextBlock lastBlock;

        bool isValid() const
        {
            return serialNumber >= 0 && firstBlock.isValid() && lastBlock.isValid();
        }
    };

    static const char *propertyName; // "#PaginatorDocumentInsights"

    bool isEmpty() const { return m_ranges.isEmpty(); }
    int count() const { return int(m_ranges.size()); }

    void insert(const BlockRange &range);
    void clear();

    // An invalid range when nothing is stored under the number.
    BlockRange findBySerialNumber(int serialNumber) const;
    // The first range, by ascending serial number, of the scene.
    BlockRange findBySceneId(const QString &sceneId) const;
    QList<BlockRange> blockRanges() const { return m_ranges.values(); }

    // The insights stored on a document; empty when there are none.
    static PaginatorDocumentInsights fromDocument(const QTextDocument *document);
    void storeIn(QTextDocument *document) const;

private:
    void indexSceneIds();

    QMap<int, BlockRange> m_ranges;
    // The lowest serial number of each scene id, so that a report's thousands of lookups
    // by scene do not each walk every range.
    QHash<QString, int> m_firstSerialNumbers;
};

Q_DECLARE_METATYPE(PaginatorDocumentInsights)
