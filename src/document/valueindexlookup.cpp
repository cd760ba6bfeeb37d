/*
 * Numbers strings from a counter that never goes back, and stores the map together with that
 * counter as JSON. insert() and prune() hand out numbers; remove() and prune() drop keys but leave
 * the counter alone, so gaps stay open. fromJson() merges into what is already held, and the two
 * serializer methods pass through to the JSON pair.
 */
#include "document/valueindexlookup.h"

#include <QJsonValue>

#include <algorithm>

namespace {

const QString valueIndexLookupNameKey = QStringLiteral("#name");
const QString valueIndexLookupLookupKey = QStringLiteral("#lookup");
const QString valueIndexLookupIndexKey = QStringLiteral("#index");

} // namespace

ValueIndexLookup::ValueIndexLookup(QObject *parent)
    : QObject(parent)
{
}

ValueIndexLookup::~ValueIndexLookup() = default;

int ValueIndexLookup::insert(const QString &value, int defaultValue)
{
    if (value.isEmpty())
        return defaultValue;
    const auto it = m_lookup.constFind(value);
    if (it != m_lookup.constEnd())
        return it.value();
    // Example: "a" and "b" get 0 and 1; after "a" is removed, inserting it again gives 2.
    const int index = m_nextIndex++;
    m_lookup.insert(value, index);
    return index;
}

int ValueIndexLookup::lookup(const QString &value, int defaultValue) const
{
    if (value.isEmpty())
        return defaultValue;
    return m_lookup.value(value, defaultValue);
}

int ValueIndexLookup::remove(const QString &value, int defaultValue)
{
    if (value.isEmpty())
        return defaultValue;
    const auto it = m_lookup.find(value);
    if (it == m_lookup.end())
        return -1;
    // Read before erase(), which makes the iterator invalid.
    const int index = it.value();
    m_lookup.erase(it);
    return index;
}

void ValueIndexLookup::prune(const QStringList &values)
{
    // Starts with all held keys; what values does not name is left over for removal.
    QStringList stale = m_lookup.keys();
    for (const QString &value : values) {
        if (stale.removeOne(value))
            continue;
        // A repeated value fails removeOne() the second time, and contains() then keeps it from a
        // second index. With a:0, b:1, pruning to b, c, c leaves b:1, c:2.
        if (!value.isEmpty() && !m_lookup.contains(value))
            m_lookup.insert(value, m_nextIndex++);
    }
    for (const QString &key : std::as_const(stale))
        m_lookup.remove(key);
}

QJsonObject ValueIndexLookup::toJson() const
{
    QJsonObject lookup;
    for (auto it = m_lookup.constBegin(); it != m_lookup.constEnd(); ++it)
        lookup.insert(it.key(), it.value());

    QJsonObject json;
    json.insert(valueIndexLookupNameKey, objectName());
    json.insert(valueIndexLookupLookupKey, lookup);
    json.insert(valueIndexLookupIndexKey, m_nextIndex);
    return json;
}

void ValueIndexLookup::fromJson(const QJsonObject &json)
{
    // A missing or non-object entry reads as an empty object and adds no keys.
    const QJsonObject lookup = json.value(valueIndexLookupLookupKey).toObject();
    int largestIndex = -1;
    for (auto it = lookup.constBegin(); it != lookup.constEnd(); ++it) {
        const int index = it.value().toInt(0);
        m_lookup.insert(it.key(), index);
    }
    // Covers the keys held before as well as those just read.
    for (const int index : std::as_const(m_lookup))
        largestIndex = std::max(largestIndex, index);

    // A stored next index at or below a key's index would hand that index out a second time,
    // and the next index never goes back.
    const int storedIndex = json.value(valueIndexLookupIndexKey).toInt(0);
    // Example: a held next index of 3, a stored 2 and a largest key index of 5 give 6.
    m_nextIndex = std::max({ m_nextIndex, storedIndex, largestIndex + 1 });
    setObjectName(json.value(valueIndexLookupNameKey).toString());
}

void ValueIndexLookup::serializeToJson(QJsonObject &json)
{
    const QJsonObject own = toJson();
    // Entries of other names already in json stay.
    for (auto it = own.constBegin(); it != own.constEnd(); ++it)
        json.insert(it.key(), it.value());
}

void ValueIndexLookup::deserializeFromJson(const QJsonObject &json)
{
    fromJson(json);
}

#include "moc_valueindexlookup.cpp"
