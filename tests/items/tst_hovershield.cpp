#include "items/hovershield.h"

#include "../qmltesting.h"

#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>

namespace {

// A hover-aware area under a shield.
const QByteArray ShieldedArea = R"(
import QtQuick
import Quelda.App

Item {
    width: 200
    height: 200

    MouseArea {
        objectName: "area"
        anchors.fill: parent
        hoverEnabled: true
    }

    HoverShield {
        objectName: "shield"
        anchors.fill: parent
    }
}
)";

} // namespace

class tst_HoverShield : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void takesHoverOnlyWhileActive();
};

void tst_HoverShield::initTestCase()
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

// Under a resting pointer the area is left once the shield turns active, stays left as the
// pointer moves, and is hovered again once the shield turns inactive, the pointer still.
void tst_HoverShield::takesHoverOnlyWhileActive()
{
    QmlTesting::Window view(ShieldedArea, 200, 200);
    QVERIFY(view.exposed());
    QQuickItem *area = view.item(QStringLiteral("area"));
    auto *shield = qobject_cast<HoverShield *>(view.item(QStringLiteral("shield")));
    QVERIFY(area && shield);
    const auto hovered = [area] { return area->property("containsMouse").toBool(); };

    QTest::mouseMove(&view.window, QPoint(50, 50));
    QTRY_VERIFY(hovered());

    shield->setActive(true);
    QTRY_VERIFY(!hovered());
    // The move is delivered as it is sent.
    QTest::mouseMove(&view.window, QPoint(60, 60));
    QVERIFY(!hovered());

    shield->setActive(false);
    QTRY_VERIFY(hovered());
}

QTEST_MAIN(tst_HoverShield)
#include "tst_hovershield.moc"
