#include "document/structureelementconnectors.h"

#include "document/queldadocument.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"
#include "model/structure/structure.h"
#include "model/structure/structureelement.h"

StructureElementConnectors::StructureElementConnectors(QueldaDocument *document)
    : QAbstractListModel(document)
    , m_document(document)
{
}

StructureElementConnectors::~StructureElementConnectors() = default;

StructureElement *StructureElementConnectors::fromElement(int row) const
{
    return row >= 0 && row < m_items.size() ? m_items.at(row).from.data() : nullptr;
}

StructureElement *StructureElementConnectors::toElement(int row) const
{
    return row >= 0 && row < m_items.size() ? m_items.at(row).to.data() : nullptr;
}

QString StructureElementConnectors::label(int row) const
{
    return row >= 0 && row < m_items.size() ? m_items.at(row).label : QString();
}

void StructureElementConnectors::clear()
{
    if (m_items.isEmpty())
        return;
    beginResetModel();
    m_items.clear();
    endResetModel();
    emit countChanged();
}

void StructureElementConnectors::reload()
{
    Structure *structure = m_document != nullptr ? m_document->structure() : nullptr;
    Screenplay *screenplay = m_document != nullptr ? m_document->screenplay() : nullptr;
    if (structure == nullptr || screenplay == nullptr || screenplay->elementCount() <= 1) {
        clear();
        return;
    }

    // Every structural change reloads the list: one search for each entry made a long
    // screenplay's changes quadratic.
    const QHash<const Scene *, int> sceneRows = structure->sceneRows();
    const auto cardRow = [&sceneRows](const ScreenplayElement *element) {
        return element != nullptr ? sceneRows.value(element->scene(), -1) : -1;
    };

    const bool wasEmpty = m_items.isEmpty();
    if (wasEmpty)
        beginResetModel();

    int j = 0;
    int firstRow = cardRow(screenplay->elementAt(0));
    for (int i = 0; i + 1 < screenplay->elementCount(); ++i) {
        const int secondRow = cardRow(screenplay->elementAt(i + 1));
        const int pairFirstRow = firstRow;
        firstRow = secondRow;
        if (pairFirstRow < 0 || secondRow < 0)
            continue;

        const Item item { structure->elementAt(pairFirstRow), structure->elementAt(secondRow),
            QString::number(j + 1) };
        watch(item.from);
        watch(item.to);

        if (wasEmpty) {
            m_items.append(item);
        } else if (j < m_items.size()) {
            if (!sameItem(m_items.at(j), item)) {
                beginRemoveRows(QModelIndex(), j, j);
                m_items.removeAt(j);
                endRemoveRows();
                beginInsertRows(QModelIndex(), j, j);
                m_items.insert(j, item);
                endInsertRows();
            }
        } else {
            beginInsertRows(QModelIndex(), j, j);
            m_items.append(item);
            endInsertRows();
            emit countChanged();
        }
        ++j;
    }

    if (wasEmpty) {
        endResetModel();
        emit countChanged();
    } else if (j < m_items.size()) {
        beginRemoveRows(QModelIndex(), j, int(m_items.size()) - 1);
        m_items.erase(m_items.begin() + j, m_items.end());
        endRemoveRows();
        emit countChanged();
    }
}

bool StructureElementConnectors::sameItem(const Item &a, const Item &b)
{
    return a.from == b.from && a.to == b.to && a.label == b.label;
}

void StructureElementConnectors::watch(StructureElement *element)
{
    if (element != nullptr)
        connect(element, &QObject::destroyed, this, &StructureElementConnectors::dropDeadItems,
            Qt::UniqueConnection);
}

void StructureElementConnectors::dropDeadItems()
{
    // Guarded pointers are already null when destroyed() is emitted.
    bool dropped = false;
    for (int row = int(m_items.size()) - 1; row >= 0; --row) {
        const Item &item = m_items.at(row);
        if (!item.from.isNull() && !item.to.isNull())
            continue;
        beginRemoveRows(QModelIndex(), row, row);
        m_items.removeAt(row);
        endRemoveRows();
        dropped = true;
    }
    if (dropped)
        emit countChanged();
}

int StructureElementConnectors::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant StructureElementConnectors::data(const QModelIndex &index, int role) const
{
    const int row = index.row();
    if (!index.isValid() || row < 0 || row >= m_items.size())
        return QVariant();
    switch (role) {
    case FromElementRole:
        return QVariant::fromValue(m_items.at(row).from.data());
    case ToElementRole:
        return QVariant::fromValue(m_items.at(row).to.data());
    case LabelRole:
        return m_items.at(row).label;
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> StructureElementConnectors::roleNames() const
{
    return { { FromElementRole, QByteArrayLiteral("connectorFromElement") },
        { ToElementRole, QByteArrayLiteral("connectorToElement") },
        { LabelRole, QByteArrayLiteral("connectorLabel") } };
}

#include "moc_structureelementconnectors.cpp"
