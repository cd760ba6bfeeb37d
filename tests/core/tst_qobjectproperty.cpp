/*
 * Checks that a QObjectProperty member goes back to null when the object it points to is deleted,
 * and that the owner's property is reset and announced to match. Owner counts its calls, and the
 * table test takes its four properties through the same steps. Further tests cover replaced
 * pointees, unknown names, names in a reused buffer and an owner that goes first. The last one
 * hands an object to GarbageCollector, which must delete it through the event queue and not at
 * once.
 */
#include <QtTest>

#include "core/garbagecollector.h"
#include "core/qobjectproperty.h"

namespace {

// One QObject* property of each kind that the member has to reset.
class Owner : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *resettable READ resettable WRITE setResettable NOTIFY resettableChanged
            RESET resetResettable)
    Q_PROPERTY(QObject *writable READ writable WRITE setWritable NOTIFY writableChanged)
    Q_PROPERTY(QObject *readOnly READ readOnly NOTIFY readOnlyChanged)
    Q_PROPERTY(
        QObject *readOnlyWithArgument READ readOnlyWithArgument NOTIFY readOnlyWithArgumentChanged)

public:
    QObject *resettable() const { return m_resettable; }
    void setResettable(QObject *value)
    {
        if (m_resettable == value)
            return;
        m_resettable = value;
        emit resettableChanged();
    }
    void resetResettable()
    {
        ++resetCalls;
        m_resettable = nullptr;
        emit resettableChanged();
    }

    QObject *writable() const { return m_writable; }
    void setWritable(QObject *value)
    {
        // After the pointee's death m_writable already reads null, so writing null returns here,
        // before the count and the signal.
        if (m_writable == value)
            return;
        m_writable = value;
        ++writeCalls;
        emit writableChanged();
    }

    QObject *readOnly() const { return m_readOnly; }
    // Emits nothing, so a readOnlyChanged seen in a test comes from the member.
    void setReadOnlyValue(QObject *value) { m_readOnly = value; }

    QObject *readOnlyWithArgument() const { return m_readOnlyWithArgument; }
    void setReadOnlyWithArgumentValue(QObject *value) { m_readOnlyWithArgument = value; }

    int resetCalls = 0;
    int writeCalls = 0;

signals:
    void resettableChanged();
    void writableChanged();
    void readOnlyChanged();
    void readOnlyWithArgumentChanged(QObject *value);

private:
    // The strings must match the Q_PROPERTY names, as the member finds the property to reset by
    // its name in the owner.
    QObjectProperty<QObject> m_resettable { this, "resettable" };
    QObjectProperty<QObject> m_writable { this, "writable" };
    QObjectProperty<QObject> m_readOnly { this, "readOnly" };
    QObjectProperty<QObject> m_readOnlyWithArgument { this, "readOnlyWithArgument" };
};

void point(Owner &owner, const QByteArray &property, QObject *pointee)
{
    // setProperty() cannot write a property that has no WRITE function, so the two read-only ones
    // go through plain setters.
    if (property == "readOnly")
        owner.setReadOnlyValue(pointee);
    else if (property == "readOnlyWithArgument")
        owner.setReadOnlyWithArgumentValue(pointee);
    else
        owner.setProperty(property.constData(), QVariant::fromValue(pointee));
}

} // namespace

class tst_QObjectProperty : public QObject
{
    Q_OBJECT

private slots:
    void pointeeDeathResetsProperty_data();
    void pointeeDeathResetsProperty();
    void onlyCurrentPointeeCounts();
    void typedAccess();
    void missingPropertyWarnsAndStillTracks();
    void nameFromReusedBufferFindsItsProperty();
    void ownerDiesFirst();
    void garbageCollectorDeletesLater();
};

void tst_QObjectProperty::pointeeDeathResetsProperty_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<int>("expectedNotifications");

    QTest::newRow("resettable") << QByteArray("resettable") << 1;
    // Reads null; the setter sees no change, so it has nothing to announce.
    QTest::newRow("writable") << QByteArray("writable") << 0;
    QTest::newRow("read-only") << QByteArray("readOnly") << 1;
    // A notify signal with parameters is left alone.
    QTest::newRow("read-only, notify with argument") << QByteArray("readOnlyWithArgument") << 0;
}

void tst_QObjectProperty::pointeeDeathResetsProperty()
{
    QFETCH(QByteArray, property);
    QFETCH(int, expectedNotifications);

    Owner owner;
    auto *pointee = new QObject;
    point(owner, property, pointee);
    QCOMPARE(owner.property(property.constData()).value<QObject *>(), pointee);

    const QMetaProperty metaProperty
        = owner.metaObject()->property(owner.metaObject()->indexOfProperty(property.constData()));
    // The signal is taken from the property, so one body serves all rows. The spy is made after
    // point(), so signals from the first assignment are not counted.
    QSignalSpy spy(&owner, metaProperty.notifySignal());
    delete pointee;

    QCOMPARE(owner.property(property.constData()).value<QObject *>(), nullptr);
    QCOMPARE(spy.count(), expectedNotifications);
    if (property == "resettable")
        QCOMPARE(owner.resetCalls, 1);
}

void tst_QObjectProperty::onlyCurrentPointeeCounts()
{
    Owner owner;
    auto *first = new QObject;
    auto *second = new QObject;
    owner.setResettable(first);
    owner.setResettable(second);
    // The setter returns early on this repeat. The counts of one below show that neither it nor
    // the replaced object adds a reset.
    owner.setResettable(second);

    QSignalSpy spy(&owner, &Owner::resettableChanged);
    delete first;
    QCOMPARE(spy.count(), 0);
    QCOMPARE(owner.resettable(), second);

    delete second;
    QCOMPARE(spy.count(), 1);
    QCOMPARE(owner.resetCalls, 1);
    QCOMPARE(owner.resettable(), nullptr);
}

void tst_QObjectProperty::typedAccess()
{
    QObject owner;
    // A name that the owner has is enough here; objectName exists on every QObject, so no warning
    // about a missing property is due.
    QObjectProperty<QTimer> timer(&owner, "objectName");
    QVERIFY(timer.isNull());
    auto *pointee = new QTimer;
    timer = pointee;
    QCOMPARE(static_cast<QTimer *>(timer), pointee);
    QCOMPARE(timer.pointer(), pointee);
    timer->setInterval(7);
    QCOMPARE(pointee->interval(), 7);
    delete pointee;
    QVERIFY(timer.isNull());
    QCOMPARE(timer.pointer(), nullptr);
}

void tst_QObjectProperty::missingPropertyWarnsAndStillTracks()
{
    Owner owner;
    // Has to come before the member is made, and the test fails if the message never appears.
    QTest::ignoreMessage(QtWarningMsg, "Resettable property nothing not found in Owner");
    QObjectProperty<QObject> member(&owner, "nothing");
    auto *pointee = new QObject;
    member = pointee;
    delete pointee;
    QCOMPARE(static_cast<QObject *>(member), nullptr);
}

void tst_QObjectProperty::nameFromReusedBufferFindsItsProperty()
{
    // A name built at run time may lie where another name lay before.
    char name[32];
    Owner owner;
    qstrcpy(name, "writable");
    { QObjectProperty<QObject> earlier(&owner, name); }
    // The address is the same as before, with another name behind it. A lookup remembered by
    // address alone would find writable, and resetCalls would stay at 0.
    qstrcpy(name, "resettable");
    QObjectProperty<QObject> member(&owner, name);

    auto *pointee = new QObject;
    member = pointee;
    delete pointee;
    QCOMPARE(owner.resetCalls, 1);
}

void tst_QObjectProperty::ownerDiesFirst()
{
    auto *pointee = new QObject;
    {
        Owner owner;
        owner.setResettable(pointee);
    }
    delete pointee; // must not reach the dead owner
    QVERIFY(true);
}

void tst_QObjectProperty::garbageCollectorDeletesLater()
{
    GarbageCollector *collector = GarbageCollector::instance();
    QVERIFY(collector);
    // With the application as its parent, the collector is deleted along with it.
    QCOMPARE(collector->parent(), QCoreApplication::instance());
    QCOMPARE(GarbageCollector::instance(), collector);

    QPointer<QObject> object = new QObject;
    collector->add(object);
    collector->add(nullptr);
    QVERIFY(object); // survives the current call
    // No event loop runs during this function, so the pending deletions are delivered by hand;
    // nullptr stands for all receivers.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(object.isNull());
}

QTEST_GUILESS_MAIN(tst_QObjectProperty)
#include "tst_qobjectproperty.moc"
