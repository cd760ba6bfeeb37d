#pragma once

#include "core/qobjectserializer.h"

#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// A dictionary that gives every distinct, non-empty string a stable whole-number index: the
// first new string gets 0, the next 1, and so on. An index once handed out is never handed
// out again, not even after its string was removed. The object name is the dictionary's kind.
// Stored as {"#name", "#lookup": {key: index}, "#index": next index}. GUI thread only.
class ValueIndexLookup : public QObject, public QObjectSerializer::Interface
{
    Q_OBJECT
    Q_INTERFACES(QObjectSerializer::Interface)
    QML_ELEMENT

public:
    explicit ValueIndexLookup(QObject *parent = nullptr);
    ~ValueIndexLookup() override;

    Q_INVOKABLE bool isEmpty() const { return m_lookup.isEmpty(); }

    // defaultValue for an empty value; the known index of a known value; otherwise the value
    // is added with the next index, which is returned.
    Q_INVOKABLE int insert(const QString &value, int defaultValue = -1);
    // defaultValue for an empty or unknown value; otherwise its index.
    Q_INVOKABLE int lookup(const QString &value, int defaultValue = -1) const;
    // defaultValue for an empty value, -1 for an unknown one; otherwise the value is removed
    // and its index returned. The next index stays as it is.
    Q_INVOKABLE int remove(const QString &value, int defaultValue = -1);
    // Afterwards exactly the non-empty strings of values are keys: held ones keep their
    // indices, new ones get new indices in the order of values, the rest are removed.
    Q_INVOKABLE void prune(const QStringList &values);

    // The index the next new key will get.
    int nextIndex() const { return m_nextIndex; }
    QStringList keys() const { return m_lookup.keys(); }

    // QObjectSerializer::Interface
    void serializeToJson(QJsonObject &json) override;
    void deserializeFromJson(const QJsonObject &json) override;

    // The stored form; fromJson() overwrites keys it names and keeps the others.
    QJsonObject toJson() const;
    void fromJson(const QJsonObject &json);

private:
    QMap<QString, int> m_lookup;
    int m_nextIndex = 0;
};
