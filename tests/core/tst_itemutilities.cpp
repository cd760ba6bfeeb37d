/*
 * Exercises small QML helpers for items: flick speed, mapping a point between two items, an alias
 * to another object's property, a value that pulses on change, and the visibility of a
 * placeholder. Tests that need QML create it through createQml() with a local engine and then
 * drive the helper from C++; the mapper and alias tests use plain C++ objects. The mapper and the
 * pulse finish their work in the event loop, so their tests check the state right after a change
 * and again after waiting.
 */
#include "core/flickscrollspeedcontrol.h"
#include "core/itempositionmapper.h"
#include "core/placeholdervisibility.h"
#include "core/propertyalias.h"
#include "core/resetonchange.h"

#include "../qmltesting.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Quelda_AppPlugin)

namespace {

// The imports are put in front here, so a snippet starts at its root element. Declare the engine
// before the returned pointer, so that the object is destroyed while its engine still exists.
std::unique_ptr<QObject> createQml(QQmlEngine &engine, const QByteArray &qml)
{
    return QmlTesting::create(
        engine, "import QtQuick\nimport QtQuick.Controls.Basic\nimport Quelda.App\n" + qml);
}

// title has a notify signal and pages has none, which gives the alias one property of each kind.
class Source : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(int pages READ pages WRITE setPages)

public:
    QString title() const { return m_title; }
    // Emits even when the value is unchanged, so each call counts as one change for a listener.
    void setTitle(const QString &value)
    {
        m_title = value;
        emit titleChanged();
    }
    int pages() const { return m_pages; }
    void setPages(int value) { m_pages = value; }

signals:
    void titleChanged();

private:
    QString m_title;
    int m_pages = 0;
};

} // namespace

class tst_ItemUtilities : public QObject
{
    Q_OBJECT

private slots:
    void flickFactors_data();
    void flickFactors();
    void wheelStopsAtOnce();
    void mapperFollowsAncestors();
    void propertyAlias();
    void resetOnChangePulses();
    void placeholderVisibility();
};

void tst_ItemUtilities::flickFactors_data()
{
    QTest::addColumn<qreal>("factor");
    QTest::addColumn<qreal>("decelerationFactor");
    QTest::addColumn<qreal>("velocityFactor");
    QTest::addColumn<qreal>("deceleration");
    QTest::addColumn<qreal>("velocity");
    // The base values are 1500 for deceleration and 2500 for velocity. A specific factor of -1
    // means unset and falls back to the common one: with factor 2 and an own deceleration factor
    // of 0.5, the results are 1500 * 0.5 = 750 and 2500 * 2 = 5000.
    QTest::newRow("defaults") << 1.0 << -1.0 << -1.0 << 1500.0 << 2500.0;
    QTest::newRow("factor 2") << 2.0 << -1.0 << -1.0 << 3000.0 << 5000.0;
    QTest::newRow("own deceleration") << 2.0 << 0.5 << -1.0 << 750.0 << 5000.0;
    QTest::newRow("own velocity") << 1.0 << -1.0 << 3.0 << 1500.0 << 7500.0;
}

void tst_ItemUtilities::flickFactors()
{
    QFETCH(qreal, factor);
    QFETCH(qreal, decelerationFactor);
    QFETCH(qreal, velocityFactor);
    QFETCH(qreal, deceleration);
    QFETCH(qreal, velocity);

    QQmlEngine engine;
    // Using the attached property in the snippet creates the control, which is why the lookup
    // below can pass false and still find it.
    std::unique_ptr<QObject> flickable = createQml(engine, R"(
Flickable {
    FlickScrollSpeedControl.factor: 1
    boundsBehavior: Flickable.DragAndOvershootBounds
}
)");
    QVERIFY(flickable);
    auto *control = qobject_cast<FlickScrollSpeedControl *>(
        qmlAttachedPropertiesObject<FlickScrollSpeedControl>(flickable.get(), false));
    QVERIFY(control);
    QCOMPARE(control->flickable(), flickable.get());
    control->setFactor(factor);
    control->setFlickDecelerationFactor(decelerationFactor);
    control->setMaximumVelocityFactor(velocityFactor);
    QCOMPARE(flickable->property("flickDeceleration").toReal(), deceleration);
    QCOMPARE(flickable->property("maximumFlickVelocity").toReal(), velocity);
}

void tst_ItemUtilities::wheelStopsAtOnce()
{
    QQmlEngine engine;
    std::unique_ptr<QObject> flickable
        = createQml(engine, "Flickable { FlickScrollSpeedControl.factor: 2 }");
    QVERIFY(flickable);
    // 0 is StopAtBounds. The snippet doesn't set it and a plain Flickable starts with
    // DragAndOvershootBounds, so the value comes from attaching the control.
    QCOMPARE(flickable->property("boundsBehavior").toInt(), 0);
    QCOMPARE(flickable->property("flickDeceleration").toReal(), 3000.0);

    QWheelEvent wheel(QPointF(1, 1), QPointF(1, 1), QPoint(), QPoint(0, -120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(flickable.get(), &wheel);
    // The wheel event raises the deceleration far above the configured 3000, so the movement ends
    // quickly. The top speed keeps its 2500 * 2.
    QCOMPARE(flickable->property("flickDeceleration").toReal(), 10000.0);
    QCOMPARE(flickable->property("maximumFlickVelocity").toReal(), 5000.0);

    // An event of another kind brings the configured deceleration back.
    QEvent other(QEvent::HoverMove);
    QCoreApplication::sendEvent(flickable.get(), &other);
    QCOMPARE(flickable->property("flickDeceleration").toReal(), 3000.0);
}

void tst_ItemUtilities::mapperFollowsAncestors()
{
    QQuickItem root;
    QQuickItem *panel = new QQuickItem(&root);
    panel->setParentItem(&root);
    panel->setPosition(QPointF(100, 50));
    QQuickItem *card = new QQuickItem(panel);
    card->setParentItem(panel);
    card->setPosition(QPointF(10, 20));
    auto *overlay = new QQuickItem(&root);
    overlay->setParentItem(&root);
    overlay->setPosition(QPointF(5, 5));

    ItemPositionMapper mapper;
    QSignalSpy mapped(&mapper, &ItemPositionMapper::mappedPositionChanged);
    mapper.setPosition(QPointF(1, 2));
    mapper.setFrom(card);
    mapper.setTo(overlay);
    // wait() succeeds only on a signal that arrives while the event loop runs, so the mapping has
    // to happen after the setters have returned.
    QVERIFY(mapped.wait(30000));
    // card lies at (100 + 10, 50 + 20) = (110, 70) in root, so the point (1, 2) is at (111, 72)
    // there. Less overlay's offset of (5, 5), that is (106, 67).
    QCOMPARE(mapper.mappedPosition(), QPointF(106, 67));

    // An ancestor of from moves: mapped again on the next pass, not at once.
    panel->setX(200);
    QCOMPARE(mapper.mappedPosition(), QPointF(106, 67));
    QTRY_COMPARE_WITH_TIMEOUT(mapper.mappedPosition(), QPointF(206, 67), 30000);

    // A new position alone waits for the next movement.
    mapper.setPosition(QPointF(0, 0));
    // The pause gives the event loop time to run a mapping, so an unwanted one would show up in
    // the next check.
    QTest::qWait(20);
    QCOMPARE(mapper.mappedPosition(), QPointF(206, 67));
    overlay->setY(0);
    // The move of overlay brings in the new position too: (200 + 10, 50 + 20) less (5, 0) is (205,
    // 70).
    QTRY_COMPARE_WITH_TIMEOUT(mapper.mappedPosition(), QPointF(205, 70), 30000);

    delete overlay;
    // The deleted item is forgotten at once, while the mapped position falls back to (0, 0) only
    // on a later pass.
    QCOMPARE(mapper.to(), nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(mapper.mappedPosition(), QPointF(0, 0), 30000);
}

void tst_ItemUtilities::propertyAlias()
{
    Source source;
    source.setTitle(QStringLiteral("Draft"));
    PropertyAlias alias;
    QSignalSpy valueChanged(&alias, &PropertyAlias::valueChanged);
    alias.setSourceObject(&source);
    alias.setSourceProperty("title");
    QCOMPARE(alias.value().toString(), QStringLiteral("Draft"));
    // The number of signals sent during setup is left open; the later counts are relative to it.
    const int afterSetup = valueChanged.count();

    source.setTitle(QStringLiteral("Final"));
    QCOMPARE(valueChanged.count(), afterSetup + 1);
    // The write goes through to the source, whose titleChanged comes back to the alias. That must
    // add one valueChanged in total, not one for the write and one for the notification.
    alias.setValue(QStringLiteral("Shooting"));
    QCOMPARE(source.title(), QStringLiteral("Shooting"));
    QCOMPARE(valueChanged.count(), afterSetup + 2);

    // Without a notify signal the value is read but never announced.
    alias.setSourceProperty("pages");
    // Counted after the switch to pages, so that a signal from the switch itself doesn't matter.
    const int beforePages = valueChanged.count();
    source.setPages(90);
    QCOMPARE(alias.value().toInt(), 90);
    QCOMPARE(valueChanged.count(), beforePages);

    {
        // The inner scope destroys the source while the alias still points at it. Afterwards the
        // alias must hold null and an invalid value, not a dangling pointer.
        Source shortLived;
        alias.setSourceObject(&shortLived);
    }
    QCOMPARE(alias.sourceObject(), nullptr);
    QVERIFY(!alias.value().isValid());
}

void tst_ItemUtilities::resetOnChangePulses()
{
    QQmlEngine engine;
    std::unique_ptr<QObject> root = createQml(engine, R"(
Item {
    property int tracked: 1
    property alias pulse: pulse
    property var values: []
    ResetOnChange {
        id: pulse
        trackChangesOn: parent.tracked
        from: false
        to: true
        delay: 30
        onValueChanged: parent.values.push(value)
    }
}
)");
    QVERIFY(root);
    auto *pulse = root->property("pulse").value<ResetOnChange *>();
    QVERIFY(pulse);
    QCOMPARE(pulse->value(), QVariant(true));
    QSignalSpy aboutToReset(pulse, &ResetOnChange::aboutToReset);
    QSignalSpy justReset(pulse, &ResetOnChange::justReset);

    // The value drops to from within this assignment, before any event is processed. It returns to
    // to after the delay of 30 ms, and justReset marks that moment.
    root->setProperty("tracked", 2);
    QCOMPARE(pulse->value(), QVariant(false));
    QCOMPARE(aboutToReset.count(), 1);
    QCOMPARE(justReset.count(), 0);
    QVERIFY(justReset.wait(30000));
    QCOMPARE(pulse->value(), QVariant(true));

    // A disabled item just keeps to.
    pulse->setEnabled(false);
    root->setProperty("tracked", 3);
    QCOMPARE(pulse->value(), QVariant(true));
    // Still the one signal from the first change.
    QCOMPARE(aboutToReset.count(), 1);
}

void tst_ItemUtilities::placeholderVisibility()
{
    QQmlEngine engine;
    std::unique_ptr<QObject> field = createQml(engine, R"(
TextField {
    placeholderText: "Logline"
    PlaceholderVisibility.visible: true
}
)");
    QVERIFY(field);
    auto *control = qobject_cast<PlaceholderVisibility *>(
        qmlAttachedPropertiesObject<PlaceholderVisibility>(field.get(), false));
    QVERIFY(control);
    control->setVisible(false);
    QList<QQuickItem *> texts;
    const QList<QQuickItem *> children = field->findChildren<QQuickItem *>();
    // The placeholder is an internal child of the text field, so it is searched for by class name.
    // inherits() takes that name as text and needs no private Qt header.
    for (QQuickItem *child : children) {
        if (child->inherits("QQuickPlaceholderText"))
            texts.append(child);
    }
    QCOMPARE(texts.size(), 1);
    QVERIFY(!texts.constFirst()->isVisible());
    control->setVisible(true);
    QVERIFY(texts.constFirst()->isVisible());
}

QTEST_MAIN(tst_ItemUtilities)
#include "tst_itemutilities.moc"
