#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QAbstractListModel;
class QJSEngine;
class QQmlEngine;
class ObjectListModel;
Q_MOC_INCLUDE(<QAbstractListModel>)

namespace Utils {

// One process-wide list of named objects, in registration order, through which QML files
// and native code find well-known objects by name. Each registered object carries its name in
// the dynamic property "#objectName"; the list drops objects that are destroyed. The list is
// made on first use and lives until process exit. GUI thread only.
class ObjectRegistry : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ObjectRegistry)
    QML_SINGLETON

public:
    explicit ObjectRegistry(QObject *parent = nullptr);
    static ObjectRegistry *create(QQmlEngine *, QJSEngine *);

    // The registry list; null once it has been destroyed at process exit.
    Q_PROPERTY(QAbstractListModel *model READ model CONSTANT)
    static QAbstractListModel *model();

    // The first object registered under exactly this name, or null.
    Q_INVOKABLE static QObject *find(const QString &name);

    // The first, or every, registered object that inherits the class or interface ifaceName.
    Q_INVOKABLE static QObject *findImplOf(const QString &ifaceName);
    Q_INVOKABLE static QList<QObject *> findAllImplOf(const QString &ifaceName);

    // Registers object under name (its objectName, else its class name, when name is empty),
    // made unique by a decimal suffix: name, name0, name1, ... Returns the name given. An
    // object already listed keeps its row and only gets the new name.
    static QString add(QObject *object, const QString &name);

    // Takes the object off the list; its "#objectName" stays.
    static void remove(QObject *object);

private:
    static ObjectListModel *list();
};

} // namespace Utils
