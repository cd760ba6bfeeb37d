#pragma once

#include <QFont>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace Utils {

// Rectangle and point arithmetic for layout code, text measurement and font sizes.
class GMath : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(GMath)
    QML_SINGLETON

public:
    explicit GMath(QObject *parent = nullptr);
    static GMath *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE static bool doRectanglesIntersect(const QRectF &r1, const QRectF &r2);
    Q_INVOKABLE static bool isRectangleInRectangle(const QRectF &bigRect, const QRectF &smallRect);
    Q_INVOKABLE static qreal distanceBetweenPoints(const QPointF &p1, const QPointF &p2);

    // The widest of the strings in whole pixels; 0 for an empty list.
    Q_INVOKABLE static qreal horizontalAdvance(const QStringList &text, const QFont &font);

    Q_INVOKABLE static QRectF adjustRectangle(const QRectF &rect, qreal left, qreal top,
                                              qreal right, qreal bottom);
    Q_INVOKABLE static QRectF boundingRect(const QString &text, const QFont &font);
    Q_INVOKABLE static QRectF intersectedRectangle(const QRectF &of, const QRectF &with);

    // Union of the strings' bounding rectangles; empty rectangles do not stretch it.
    Q_INVOKABLE static QRectF largestBoundingRect(const QStringList &strings, const QFont &font);

    // A rectangle of size atBest centred on around, moved inside in when it fits there.
    Q_INVOKABLE static QRectF querySubRectangle(const QRectF &in, const QRectF &around,
                                                const QSizeF &atBest);

    Q_INVOKABLE static QRectF uniteRectangles(const QRectF &r1, const QRectF &r2);
    Q_INVOKABLE static QSizeF scaledSize(const QSizeF &of, const QSizeF &into);
    Q_INVOKABLE static QPointF centerOf(const QRectF &rect);

    // The shift that brings smallRect inside bigRect; when smallRect is the larger, only its
    // left and top edges are brought inside.
    Q_INVOKABLE static QPointF translationRequiredToBringRectangleInRectangle(
            const QRectF &bigRect, const QRectF &smallRect);

    Q_INVOKABLE static QList<int> availableFontPointSizes(const QString &family,
                                                          const QString &styleName);
    Q_INVOKABLE static QList<int> availableFontPointSizes(const QString &family)
    {
        return availableFontPointSizes(family, QString());
    }

    // The family when it is installed, else the application's own font family: the system
    // would put some other font in its place, a symbol font as likely as any.
    Q_INVOKABLE static QString installedFontFamily(const QString &family);
};

} // namespace Utils
