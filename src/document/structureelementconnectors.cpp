/*
 * Keeps a list model of card pairs in step with a document's screenplay and structure. reload()
 * works out the full set of wanted rows first, then compares it with the held rows and edits only
 * the stretch that differs. Cards are held by guarded pointers and watched, so a card's
 * destruction removes its rows through dropDeadItems() without waiting for the next reload().
 * Whenever the number of rows has changed, countChanged() follows the model's own row or reset
 * signals, so its receivers see the finished list.
 */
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
    // The guarded pointer also gives null when the row exists but its card has just been
    // destroyed.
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
    // reload() comes here each time there is nothing to connect; a model that is already empty
    // sends no reset.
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
    // A pair needs two entries, so past this point elementAt(0) and elementAt(1) are in range.
    if (structure == nullptr || screenplay == nullptr || screenplay->elementCount() <= 1) {
        clear();
        return;
    }

    // Every structural change reloads the list: one search for each entry made a long
    // screenplay's changes quadratic.
    const QHash<const Scene *, int> sceneRows = structure->sceneRows();
    // Gives -1 for a missing entry as well as for one whose scene has no row in the structure, so
    // the loop below tests both cases as one.
    const auto cardRow = [&sceneRows](const ScreenplayElement *element) {
        return element != nullptr ? sceneRows.value(element->scene(), -1) : -1;
    };

    QList<Item> items;
    int firstRow = cardRow(screenplay->elementAt(0));
    for (int i = 0; i + 1 < screenplay->elementCount(); ++i) {
        const int secondRow = cardRow(screenplay->elementAt(i + 1));
        // firstRow moves on before the test, so a skipped pair still hands its second entry to the
        // next one and each entry is looked up once. With entries A, break, B, C the first two
        // pairs are skipped and B to C gets the label "1".
        const int pairFirstRow = firstRow;
        firstRow = secondRow;
        if (pairFirstRow < 0 || secondRow < 0)
            continue;
        items.append({ structure->elementAt(pairFirstRow), structure->elementAt(secondRow),
            QString::number(items.size() + 1) });
    }

    if (m_items.isEmpty()) {
        if (items.isEmpty())
            return;
        beginResetModel();
        m_items = items;
        endResetModel();
        for (const Item &item : std::as_const(m_items)) {
            watch(item.from);
            watch(item.to);
        }
        emit countChanged();
        return;
    }

    // One change to the screenplay (a scene added, moved or removed) leaves the rows before it
    // as they were and those after it as the same pairs, numbered anew. Only the rows in
    // between are removed and inserted, so that the views keep the other connectors; row by
    // row, a scene added early in a long screenplay cost the square of its length.
    const qsizetype oldCount = m_items.size();
    const qsizetype newCount = items.size();
    qsizetype head = 0;
    while (head < oldCount && head < newCount && sameItem(m_items.at(head), items.at(head)))
        ++head;
    // The bounds subtract head so that no row counts for both ends. Example: AB, BC becomes AX,
    // XB, BC when X is put after A. head is 0 and tail is 1, so row 0 is removed, rows 0 and 1 are
    // inserted, and BC only changes its label from "2" to "3".
    qsizetype tail = 0;
    while (tail < oldCount - head && tail < newCount - head
        && samePair(m_items.at(oldCount - 1 - tail), items.at(newCount - 1 - tail)))
        ++tail;

    if (head < oldCount - tail) {
        beginRemoveRows(QModelIndex(), int(head), int(oldCount - tail - 1));
        m_items.erase(m_items.begin() + head, m_items.begin() + (oldCount - tail));
        endRemoveRows();
    }
    if (head < newCount - tail) {
        beginInsertRows(QModelIndex(), int(head), int(newCount - tail - 1));
        // Only the matching head and tail rows are left here, so the new rows go in between them.
        // The blank items are filled before endInsertRows(), when views start to read them.
        m_items.insert(head, newCount - tail - head, Item());
        for (qsizetype row = head; row < newCount - tail; ++row) {
            m_items[row] = items.at(row);
            watch(items.at(row).from);
            watch(items.at(row).to);
        }
        endInsertRows();
    }

    // m_items now has newCount rows, so both lists share row numbers. Tail rows were matched
    // without their labels, which are copied here and announced as one range.
    qsizetype firstRenamed = -1;
    qsizetype lastRenamed = -1;
    for (qsizetype row = newCount - tail; row < newCount; ++row) {
        if (m_items.at(row).label == items.at(row).label)
            continue;
        m_items[row].label = items.at(row).label;
        if (firstRenamed < 0)
            firstRenamed = row;
        lastRenamed = row;
    }
    if (firstRenamed >= 0)
        emit dataChanged(index(int(firstRenamed)), index(int(lastRenamed)), { LabelRole });
    if (oldCount != newCount)
        emit countChanged();
}

bool StructureElementConnectors::sameItem(const Item &a, const Item &b)
{
    return samePair(a, b) && a.label == b.label;
}

// Labels are left out so that pairs shifted by an earlier change still match from the end.
bool StructureElementConnectors::samePair(const Item &a, const Item &b)
{
    return a.from == b.from && a.to == b.to;
}

// A card can be the end of one row and the start of the next, and is watched again when it is
// inserted anew; the unique connection keeps this to one call. A card that has left the list stays
// connected, and its end then finds no row of its own.
void StructureElementConnectors::watch(StructureElement *element)
{
    if (element != nullptr)
        connect(element, &QObject::destroyed, this, &StructureElementConnectors::dropDeadItems,
            Qt::UniqueConnection);
}

// Finds the rows by their null pointers rather than by the sender. The remaining labels keep their
// numbers until the next reload(): if B dies in AB, BC, CD, the row CD stays "3".
void StructureElementConnectors::dropDeadItems()
{
    // Guarded pointers are already null when destroyed() is emitted.
    bool dropped = false;
    // Going from the last row up, a removal does not shift the rows still to be checked.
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
    // The list is flat: a valid parent is a row, and rows have no children.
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
