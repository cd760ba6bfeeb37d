#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QueldaDocument;
class StructureElement;
Q_MOC_INCLUDE("model/structure/structureelement.h")

// One row for each pair of consecutive screenplay entries whose scenes both stand on the
// structure canvas: the cards of the earlier and the later scene, labelled "1", "2", ... in
// screenplay order. A break, or a scene without a card, interrupts the chain without using a
// number. Rebuilt by reload() from the document's screenplay and structure; rows whose card
// dies in between are dropped at once. A member of the document. GUI thread only.
class StructureElementConnectors : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

public:
    enum Roles { FromElementRole = Qt::UserRole, ToElementRole, LabelRole };

    explicit StructureElementConnectors(QueldaDocument *document);
    ~StructureElementConnectors() override;

    Q_PROPERTY(int count READ count NOTIFY countChanged)
    int count() const { return int(m_items.size()); }

    // Null (or a null string) for a row outside 0 .. count - 1.
    Q_INVOKABLE StructureElement *fromElement(int row) const;
    Q_INVOKABLE StructureElement *toElement(int row) const;
    Q_INVOKABLE QString label(int row) const;

    // Empties the model.
    void clear();
    // Rebuilds the rows, touching only those that differ.
    void reload();

    // QAbstractItemModel
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    struct Item
    {
        QPointer<StructureElement> from;
        QPointer<StructureElement> to;
        QString label;
    };
    static bool sameItem(const Item &a, const Item &b);
    static bool samePair(const Item &a, const Item &b);

    void watch(StructureElement *element);
    void dropDeadItems();

    QueldaDocument *m_document = nullptr;
    QList<Item> m_items;
};
