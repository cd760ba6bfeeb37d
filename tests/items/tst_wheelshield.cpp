#include "items/wheelshield.h"

#include "../qmltesting.h"

#include <QCoreApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>
#include <QWheelEvent>

namespace {

// A card that takes the wheel, on a target that takes it too; the shield covers the left
// half, and a panel may be shown in front of the shield's lower quarter.
const QByteArray ShieldedTarget = R"(
import QtQuick
import Quelda.App

Item {
    id: root

    property var receivers: []
    property bool targetAccepts: true
    property point targetPosition

    width: 200
    height: 200

    MouseArea {
        id: target

        objectName: "target"
        anchors.fill: parent
        onWheel: wheel => {
            root.receivers = root.receivers.concat(["target"])
            root.targetPosition = Qt.point(wheel.x, wheel.y)
            wheel.accepted = root.targetAccepts
        }

        MouseArea {
            x: 20
            width: 180
            height: 200
            onWheel: wheel => root.receivers = root.receivers.concat(["card"])
        }
    }

    WheelShield {
        objectName: "shield"
        width: 100
        height: 200
        target: target
    }

    Rectangle {
        objectName: "panel"
        y: 150
        width: 100
        height: 50
        visible: false
    }
}
)";

} // namespace

class tst_WheelShield : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void handsTheWheelToItsTarget_data();
    void handsTheWheelToItsTarget();
};

void tst_WheelShield::initTestCase()
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

void tst_WheelShield::handsTheWheelToItsTarget_data()
{
    QTest::addColumn<bool>("active");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<bool>("panelShown");
    QTest::addColumn<bool>("targetAccepts");
    QTest::addColumn<QStringList>("receivers");

    const QStringList card { QStringLiteral("card") };
    const QStringList target { QStringLiteral("target") };
    QTest::newRow("inactive: the card under the pointer") << false << QPoint(50, 50) << false << true << card;
    QTest::newRow("active: straight to the target") << true << QPoint(50, 50) << false << true << target;
    QTest::newRow("active, outside the shield") << true << QPoint(150, 50) << false << true << card;
    QTest::newRow("active, under a panel in front") << true << QPoint(50, 170) << true << true << card;
    QTest::newRow("active, beside the panel") << true << QPoint(50, 100) << true << true << target;
    QTest::newRow("active, the panel hidden") << true << QPoint(50, 170) << false << true << target;
    QTest::newRow("target leaves it: on to the window")
        << true << QPoint(50, 50) << false << false << QStringList { QStringLiteral("target"), QStringLiteral("card") };
}

// While active the shield hands the wheel to its target in the target's coordinates, unless
// the point is outside the shield or under an item shown in front of it; an event the target
// leaves goes on to the items under the pointer.
void tst_WheelShield::handsTheWheelToItsTarget()
{
    QFETCH(bool, active);
    QFETCH(QPoint, at);
    QFETCH(bool, panelShown);
    QFETCH(bool, targetAccepts);
    QFETCH(QStringList, receivers);

    QmlTesting::Window view(ShieldedTarget, 240, 240);
    QVERIFY(view.exposed());
    view.root->setPosition(QPointF(20, 30));
    auto *shield = qobject_cast<WheelShield *>(view.item(QStringLiteral("shield")));
    QQuickItem *panel = view.item(QStringLiteral("panel"));
    QVERIFY(shield && panel);
    shield->setActive(active);
    panel->setVisible(panelShown);
    view.root->setProperty("targetAccepts", targetAccepts);

    const QPointF scene = view.root->mapToScene(at);
    QWheelEvent wheel(scene, view.window.mapToGlobal(scene), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&view.window, &wheel);

    QCOMPARE(view.root->property("receivers").toStringList(), receivers);
    if (receivers.first() == QLatin1String("target"))
        QCOMPARE(view.root->property("targetPosition").toPointF(), QPointF(at));
}

QTEST_MAIN(tst_WheelShield)
#include "tst_wheelshield.moc"
