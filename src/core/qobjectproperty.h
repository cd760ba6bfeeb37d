#pragma once

#include <QMetaProperty>
#include <QObject>
#include <QPointer>

// Backs a QObject* Q_PROPERTY of its owner. When the pointee is destroyed the
// member forgets it and resets the owner's property: through its RESET
// function, else by writing null, else (read-only) by emitting its notify
// signal, so that no property hands out a dangling pointer. A RESET function
// of such a property must not return early when the value looks unchanged:
// the pointer is already null when it runs.
//
// The member is constructed without a parent, as a member of its owner, and
// lives on the owner's thread.
class QObjectPropertyBase : public QObject
{
    Q_OBJECT

public:
    QObjectPropertyBase(QObject *owner, const char *propertyName);
    ~QObjectPropertyBase() override;

    void setPointer(QObject *ptr);
    QObject *pointer() const { return m_pointer; }

protected:
    // Clears the typed pointer of a derived member; called before the owner's
    // property is reset.
    virtual void resetPointer() { }

private:
    void objectDestroyed(QObject *object);

    QPointer<QObject> m_owner;
    QObject *m_pointer = nullptr;
    // Disconnected by handle: a lookup by sender and signal walks every connection of a
    // pointee that many properties follow, such as a canvas or a tab sequence.
    QMetaObject::Connection m_destroyedConnection;
    QMetaProperty m_property;
};

template <class T> class QObjectProperty : public QObjectPropertyBase
{
public:
    QObjectProperty(QObject *owner, const char *propertyName)
        : QObjectPropertyBase(owner, propertyName)
    {
    }
    ~QObjectProperty() override { setPointer(nullptr); }

    QObjectProperty &operator=(T *ptr)
    {
        setPointer(ptr);
        m_typedPointer = ptr;
        return *this;
    }

    operator T *() const { return m_typedPointer; }
    T *operator->() const { return m_typedPointer; }
    T *data() const { return m_typedPointer; }
    bool isNull() const { return m_typedPointer == nullptr; }

protected:
    void resetPointer() override { m_typedPointer = nullptr; }

private:
    T *m_typedPointer = nullptr;
};
