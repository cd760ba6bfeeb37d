#pragma once

#include "core/garbagecollector.h"
#include "core/objectpropertyinfo.h"
#include "core/qobjectfactory.h"
#include "core/qobjectserializer.h"
#include "core/undohub.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QUndoCommand>

#include <functional>

// The list operations an ObjectListCommand applies to its container.
template <class Container, class Item> struct ObjectListOperations
{
    std::function<void(Container *, Item *)> append;
    std::function<void(Container *, Item *)> remove;
    std::function<void(Container *, Item *, int)> insertAt;
    std::function<Item *(Container *, int)> at;
    std::function<int(Container *, Item *)> indexOf;
};

// Undoes one insertion into or one removal from an object list property. It
// keeps the item's serializer JSON and re-creates the item from it, so it
// survives the item's deletion. Built before the change and pushed after it
// (ObjectListCommandPusher); the first redo only notes the item's row.
//
// While it applies itself the (container, property) record is locked, so the
// container's own list edits record nothing, and recording is switched off
// while the item is read back from JSON. GUI thread only.
template <class Container, class Item> class ObjectListCommand : public QUndoCommand
{
public:
    enum Kind { InsertKind = 0, RemoveKind = 1 };

    ObjectListCommand(Item *item, Container *container, const QByteArray &propertyName, int kind,
        const ObjectListOperations<Container, Item> &operations)
        : m_item(item)
        , m_container(container)
        , m_kind(kind)
        , m_operations(operations)
    {
        if (item == nullptr || container == nullptr)
            return;
        ObjectPropertyInfo *info = ObjectPropertyInfo::get(container, propertyName);
        if (info == nullptr || info->isLocked)
            return;
        m_info = info;
        m_itemClass = item->metaObject();
        setText(QStringLiteral("%1 in %2.%3")
                    .arg(QString::fromLatin1(m_itemClass->className()),
                        QString::fromLatin1(container->metaObject()->className()),
                        QString::fromLatin1(propertyName)));
        m_connection = QObject::connect(container, &QObject::destroyed, container, [this] {
            m_info = nullptr;
            setObsolete(true);
        });
        if (m_kind == RemoveKind)
            m_row = m_operations.indexOf(container, item);
        m_snapshot = QObjectSerializer::toJson(item);
    }

    ~ObjectListCommand() override { QObject::disconnect(m_connection); }

    bool hasRecord() const { return m_info != nullptr; }
    Item *item() const { return m_item; }

    void redo() override
    {
        if (!m_redoneOnce) {
            m_redoneOnce = true;
            if (m_kind == InsertKind && m_container != nullptr && m_item != nullptr)
                m_row = m_operations.indexOf(m_container, m_item);
            return;
        }
        if (m_kind == InsertKind)
            reinsert();
        else
            takeOut();
    }

    void undo() override
    {
        if (m_kind == InsertKind)
            takeOut();
        else
            reinsert();
    }

    int id() const override { return m_info != nullptr ? m_info->id : -1; }
    bool mergeWith(const QUndoCommand *) override { return false; }

private:
    void reinsert()
    {
        if (m_info == nullptr || m_container == nullptr)
            return;
        // An entry still in the list needs nothing; one taken out but not yet
        // deleted is left to its deletion and replaced by a fresh copy.
        if (m_item != nullptr && m_operations.indexOf(m_container, m_item) >= 0)
            return;
        m_info->isLocked = true;

        QObjectFactory factory;
        factory.add(m_itemClass);
        auto *item = qobject_cast<Item *>(factory.create(m_itemClass->className(), m_container));
        if (item != nullptr) {
            m_item = item;
            {
                // Reading the snapshot back must not record property changes.
                const bool wasDisabled = UndoHub::undoDisabled;
                UndoHub::undoDisabled = true;
                QObjectSerializer::fromJson(m_snapshot, item);
                UndoHub::undoDisabled = wasDisabled;
            }
            if (m_row < 0)
                m_operations.append(m_container, item);
            else
                m_operations.insertAt(m_container, item, m_row);
        }

        if (m_info != nullptr)
            m_info->isLocked = false;
    }

    void takeOut()
    {
        if (m_item == nullptr || m_info == nullptr || m_container == nullptr)
            return;
        m_info->isLocked = true;
        Item *item = m_item;
        m_snapshot = QObjectSerializer::toJson(item);
        m_operations.remove(m_container, item);
        GarbageCollector::instance()->add(item);
        m_item = nullptr;
        if (m_info != nullptr)
            m_info->isLocked = false;
    }

    int m_row = -1;
    bool m_redoneOnce = false;
    QJsonObject m_snapshot;
    QPointer<Item> m_item;
    QPointer<Container> m_container;
    int m_kind = InsertKind;
    const QMetaObject *m_itemClass = nullptr;
    QMetaObject::Connection m_connection;
    ObjectPropertyInfo *m_info = nullptr;
    ObjectListOperations<Container, Item> m_operations;
};

// Holds one ObjectListCommand for a scope: at its end the command is pushed
// onto the active undo stack when it is complete and its item still exists,
// else deleted.
template <class Container, class Item> class ObjectListCommandPusher
{
public:
    explicit ObjectListCommandPusher(ObjectListCommand<Container, Item> *command = nullptr)
        : m_command(command)
    {
    }
    ~ObjectListCommandPusher()
    {
        if (m_command == nullptr)
            return;
        QUndoStack *stack = UndoHub::active();
        if (m_command->hasRecord() && stack != nullptr && m_command->item() != nullptr)
            stack->push(m_command);
        else
            delete m_command;
    }
    void reset(ObjectListCommand<Container, Item> *command)
    {
        delete m_command;
        m_command = command;
    }
    ObjectListCommandPusher(const ObjectListCommandPusher &) = delete;
    ObjectListCommandPusher &operator=(const ObjectListCommandPusher &) = delete;

private:
    ObjectListCommand<Container, Item> *m_command = nullptr;
};
