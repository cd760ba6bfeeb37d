/*
 * Checks that a RepaintArea leaves no trace in the picture while the square it watches moves
 * beneath it. The test renders the scene, moves the square and compares that frame pixel for pixel
 * with one in which the area is hidden. initTestCase must pick the software renderer before the
 * test makes its window.
 */
#include "items/repaintarea.h"

#include "../qmltesting.h"

#include <QImage>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QTest>

namespace {

// A red square that moves under an area watching its position, over a white window.
const QByteArray MovingSquare = R"(
import QtQuick
import Quelda.App

Item {
    width: 200
    height: 200

    Rectangle {
        objectName: "square"
        width: 50
        height: 50
        color: "red"
    }

    Text {
        x: 20
        y: 120
        text: "Scene"
        font.pixelSize: 30
    }

    RepaintArea {
        objectName: "area"
        anchors.fill: parent
        watch: Qt.point(parent.children[0].x, parent.children[0].y)
    }
}
)";

QImage nextFrame(QQuickWindow &window)
{
    // The spy exists before update() asks for a frame, so the swap cannot be missed. A null image
    // means that no frame came within five seconds.
    QSignalSpy swapped(&window, &QQuickWindow::frameSwapped);
    window.update();
    if (!swapped.wait(5000))
        return {};
    return window.grabWindow();
}

} // namespace

class tst_RepaintArea : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void drawsNothingOverWhatMovesUnderIt();
};

void tst_RepaintArea::initTestCase()
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

void tst_RepaintArea::drawsNothingOverWhatMovesUnderIt()
{
    QmlTesting::Window view(MovingSquare, 200, 200);
    view.window.setColor(Qt::white);
    QVERIFY(view.exposed());
    QQuickItem *square = view.item(QStringLiteral("square"));
    QQuickItem *area = view.item(QStringLiteral("area"));
    QVERIFY(square && area);

    const QImage before = nextFrame(view.window);
    QCOMPARE(before.pixelColor(25, 25), QColor(Qt::red));
    // At x = 100 the square covers columns 100 to 149, so the sample at 25 falls back to white and
    // the one at 125 turns red.
    square->setX(100);
    const QImage moved = nextFrame(view.window);
    QCOMPARE(moved.pixelColor(25, 25), QColor(Qt::white));
    QCOMPARE(moved.pixelColor(125, 25), QColor(Qt::red));

    // The same picture with the area gone.
    area->setVisible(false);
    const QImage without = nextFrame(view.window);
    QCOMPARE(moved.convertToFormat(QImage::Format_ARGB32), without.convertToFormat(QImage::Format_ARGB32));
}

QTEST_MAIN(tst_RepaintArea)
#include "tst_repaintarea.moc"
