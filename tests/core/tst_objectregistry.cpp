/*
 * Checks a registry that is shared by the whole process and finds objects by unique name or by
 * class. Objects enter it through ObjectRegistry::add(), through an ObjectRegister attached to
 * them, or from a QML document, and leave by removal or destruction. Since the registry outlives
 * each test function, every test has to take its own objects out again. init() verifies this
 * before the next one starts.
 */
#include "core/utilsobjectregister.h"
#include "core/utilsobjectregistry.h"

#include <QAbstractItemModelTester>
#include <QAbstractListModel>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QTimer>
#include <QtTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(Quelda_AppPlugin)

using Utils::ObjectRegister;
using Utils::ObjectRegistry;

class tst_ObjectRegistry : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this slot before each test function, so an object left behind by one test makes
    // the next one fail here.
    void init();
    void uniqueNames();
    void nameFallbacks();
    void registeringTwice();
    void findImplementations();
    void destroyedObjectsLeave();
    void attachedRegister();
    void fromQml();

private:
    int registered() const { return ObjectRegistry::model()->rowCount(); }
};

void tst_ObjectRegistry::init()
{
    QVERIFY(ObjectRegistry::model());
    QCOMPARE(registered(), 0);
}

void tst_ObjectRegistry::uniqueNames()
{
    QAbstractItemModelTester tester(ObjectRegistry::model());
    QObject first;
    QObject second;
    QObject third;
    // The first object gets the plain name; later ones get a counter that starts at 0, so three
    // requests give "primaryColors", "primaryColors0" and "primaryColors1".
    QCOMPARE(ObjectRegistry::add(&first, QStringLiteral("primaryColors")),
        QStringLiteral("primaryColors"));
    QCOMPARE(ObjectRegistry::add(&second, QStringLiteral("primaryColors")),
        QStringLiteral("primaryColors0"));
    QCOMPARE(ObjectRegistry::add(&third, QStringLiteral("primaryColors")),
        QStringLiteral("primaryColors1"));
    // The dynamic property holds the name that was really given, suffix included, and not the one
    // asked for.
    QCOMPARE(second.property("#objectName").toString(), QStringLiteral("primaryColors0"));

    QCOMPARE(ObjectRegistry::find(QStringLiteral("primaryColors")), &first);
    QCOMPARE(ObjectRegistry::find(QStringLiteral("primaryColors0")), &second);
    QCOMPARE(ObjectRegistry::find(QStringLiteral("PrimaryColors")), nullptr);

    // Once the plain name is free again, the next object gets it.
    ObjectRegistry::remove(&first);
    // Removal leaves the dynamic property in place, so having it does not mean that an object is
    // still registered.
    QCOMPARE(first.property("#objectName").toString(), QStringLiteral("primaryColors"));
    QObject fourth;
    QCOMPARE(ObjectRegistry::add(&fourth, QStringLiteral("primaryColors")),
        QStringLiteral("primaryColors"));
    QCOMPARE(ObjectRegistry::find(QStringLiteral("primaryColors")), &fourth);

    // Removing an object that is not listed changes nothing.
    ObjectRegistry::remove(&first);
    QCOMPARE(registered(), 3);
    for (QObject *object : { &second, &third, &fourth })
        ObjectRegistry::remove(object);
}

void tst_ObjectRegistry::nameFallbacks()
{
    QObject named;
    named.setObjectName(QStringLiteral("notebookModel"));
    QTimer unnamed;
    // Without a requested name the objectName is used, and without that the class name. A null
    // object gets an empty name and no row, so the count below is 2.
    QCOMPARE(ObjectRegistry::add(&named, QString()), QStringLiteral("notebookModel"));
    QCOMPARE(ObjectRegistry::add(&unnamed, QString()), QStringLiteral("QTimer"));
    QCOMPARE(ObjectRegistry::add(nullptr, QStringLiteral("x")), QString());
    QCOMPARE(registered(), 2);
    ObjectRegistry::remove(&named);
    ObjectRegistry::remove(&unnamed);
}

void tst_ObjectRegistry::registeringTwice()
{
    QObject object;
    ObjectRegistry::add(&object, QStringLiteral("a"));
    QSignalSpy inserted(ObjectRegistry::model(), &QAbstractItemModel::rowsInserted);
    // A second add() of the same object renames its row in place: no insertion is signalled, the
    // new name finds it and the old one no longer does.
    QCOMPARE(ObjectRegistry::add(&object, QStringLiteral("b")), QStringLiteral("b"));
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(registered(), 1);
    QCOMPARE(ObjectRegistry::find(QStringLiteral("b")), &object);
    QCOMPARE(ObjectRegistry::find(QStringLiteral("a")), nullptr);
    ObjectRegistry::remove(&object);
}

void tst_ObjectRegistry::findImplementations()
{
    QObject plain;
    QTimer timer1;
    QTimer timer2;
    ObjectRegistry::add(&plain, QStringLiteral("plain"));
    ObjectRegistry::add(&timer1, QStringLiteral("t"));
    ObjectRegistry::add(&timer2, QStringLiteral("t"));

    // Both timers match, and the one registered first is returned. The full list keeps the order
    // of registration too.
    QCOMPARE(ObjectRegistry::findImplOf(QStringLiteral("QTimer")), &timer1);
    QCOMPARE(ObjectRegistry::findAllImplOf(QStringLiteral("QTimer")),
        (QList<QObject *> { &timer1, &timer2 }));
    // Base classes count as well: QTimer inherits QObject, so all three objects match.
    QCOMPARE(ObjectRegistry::findAllImplOf(QStringLiteral("QObject")).size(), 3);
    QCOMPARE(ObjectRegistry::findImplOf(QString()), nullptr);
    QVERIFY(ObjectRegistry::findAllImplOf(QString()).isEmpty());
    QCOMPARE(ObjectRegistry::findImplOf(QStringLiteral("QQuickItem")), nullptr);

    // The list type is spelled out because QObject and QTimer pointers together would not let the
    // compiler deduce one element type.
    for (QObject *object : std::initializer_list<QObject *> { &plain, &timer1, &timer2 })
        ObjectRegistry::remove(object);
}

void tst_ObjectRegistry::destroyedObjectsLeave()
{
    QAbstractItemModelTester tester(ObjectRegistry::model());
    auto *object = new QObject;
    ObjectRegistry::add(object, QStringLiteral("short-lived"));
    QCOMPARE(registered(), 1);
    delete object;
    QCOMPARE(registered(), 0);
    QCOMPARE(ObjectRegistry::find(QStringLiteral("short-lived")), nullptr);
}

void tst_ObjectRegistry::attachedRegister()
{
    QObject attachee;
    ObjectRegister *reg = ObjectRegister::qmlAttachedProperties(&attachee);
    QCOMPARE(reg->parent(), &attachee);
    // Creating the attached object registers nothing; the first non-empty name does.
    QCOMPARE(registered(), 0);

    QSignalSpy nameSpy(reg, &ObjectRegister::nameChanged);
    reg->setName(QStringLiteral("notebookView"));
    QCOMPARE(nameSpy.count(), 1);
    QCOMPARE(ObjectRegistry::find(QStringLiteral("notebookView")), &attachee);

    // The requested name stays, even when the registry had to add a suffix.
    QObject other;
    // Declared after the object it serves, so it is destroyed first.
    ObjectRegister otherReg(&other);
    otherReg.setName(QStringLiteral("notebookView"));
    QCOMPARE(otherReg.name(), QStringLiteral("notebookView"));
    QCOMPARE(ObjectRegistry::find(QStringLiteral("notebookView0")), &other);

    reg->setName(QStringLiteral("notebookModel"));
    QCOMPARE(ObjectRegistry::find(QStringLiteral("notebookModel")), &attachee);
    QCOMPARE(ObjectRegistry::find(QStringLiteral("notebookView")), nullptr);
    // Still two: a new name moves the existing entry, and the other entry is the object with the
    // suffix.
    QCOMPARE(registered(), 2);

    // An empty name takes the object out of the registry. Setting it once more is no change, so
    // the spy ends at 3: two names and one clearing.
    reg->setName(QString());
    QCOMPARE(registered(), 1);
    reg->setName(QString());
    QCOMPARE(nameSpy.count(), 3);

    reg->setName(QStringLiteral("again"));
    // The entry goes with the attached object even though its attachee lives on. The one left
    // belongs to the other object.
    delete reg;
    QCOMPARE(ObjectRegistry::find(QStringLiteral("again")), nullptr);
    QCOMPARE(registered(), 1);
}

void tst_ObjectRegistry::fromQml()
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    // The object has both an objectName and an explicit register name; the lookup below shows that
    // the explicit one is used.
    component.setData(R"(
        import QtQml
        import Quelda.App
        QtObject {
            id: root
            property QtObject colors: QtObject {
                objectName: "colorsObject"
                ObjectRegister.name: "runtimeColors"
            }
            function lookUp(name) { return ObjectRegistry.find(name) }
            function count() { return ObjectRegistry.model.rowCount() }
        }
    )",
        QUrl());
    std::unique_ptr<QObject> root(component.create());
    QVERIFY2(root, qPrintable(component.errorString()));

    QObject *colors = root->property("colors").value<QObject *>();
    QVERIFY(colors);
    QCOMPARE(ObjectRegistry::find(QStringLiteral("runtimeColors")), colors);
    QVariant found;
    // Untyped parameters and results of QML functions are passed as QVariant, so the call has to
    // name that type on both sides or it would not match.
    QVERIFY(QMetaObject::invokeMethod(root.get(), "lookUp", Q_RETURN_ARG(QVariant, found),
        Q_ARG(QVariant, QStringLiteral("runtimeColors"))));
    QCOMPARE(found.value<QObject *>(), colors);

    // Destroys the QML objects while the engine still exists. The colors pointer is dangling after
    // this, so only the count is checked.
    root.reset();
    QCOMPARE(registered(), 0);
}

// The module Quelda.App needs a GUI application: its runtime uses the controls style.
QTEST_MAIN(tst_ObjectRegistry)

#include "tst_objectregistry.moc"
