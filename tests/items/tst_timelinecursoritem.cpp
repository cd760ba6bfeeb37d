/*
 * Checks a timeline cursor item from outside: its implicit size and change signal through its
 * setters and getters, and its look by painting into a transparent image and reading single pixels
 * back. paint() is called directly, so no window or scene takes part.
 */
#include "items/timelinecursoritem.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

class tst_TimelineCursorItem : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void trianglesOnlyWhenTallEnough_data();
    void trianglesOnlyWhenTallEnough();
};

void tst_TimelineCursorItem::defaults()
{
    TimelineCursorItem cursor;
    QCOMPARE(cursor.implicitWidth(), 8.0);
    QCOMPARE(cursor.implicitHeight(), 20.0);
    QSignalSpy widthChanges(&cursor, &TimelineCursorItem::lineWidthChanged);
    // 2 + 1e-14 is a distinct double, so a setter comparing with != would emit here; the width has
    // to count as unchanged from its default.
    cursor.setLineWidth(2 + 1e-14);
    QCOMPARE(widthChanges.count(), 0);
}

void tst_TimelineCursorItem::trianglesOnlyWhenTallEnough_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("triangles");
    // 15 and 16 enclose the limit, and the limit itself counts as tall enough.
    QTest::newRow("15 < 2 × 8") << 15 << false;
    QTest::newRow("16 = 2 × 8") << 16 << true;
    QTest::newRow("40") << 40 << true;
}

void tst_TimelineCursorItem::trianglesOnlyWhenTallEnough()
{
    QFETCH(int, height);
    QFETCH(bool, triangles);

    TimelineCursorItem cursor;
    cursor.setSize(QSizeF(8, height));
    cursor.setColor(QColor(0, 0, 255));
    QImage image(8, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    cursor.paint(&painter);
    // Painting has to end before the pixels are read.
    painter.end();

    // The line down the middle, always.
    QCOMPARE(image.pixelColor(4, height / 2), QColor(0, 0, 255));
    // The top and bottom corners belong to the triangles only.
    QCOMPARE(image.pixelColor(1, 0).alpha() > 0, triangles);
    QCOMPARE(image.pixelColor(6, height - 1).alpha() > 0, triangles);
}

QTEST_MAIN(tst_TimelineCursorItem)
#include "tst_timelinecursoritem.moc"
