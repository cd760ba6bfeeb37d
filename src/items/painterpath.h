#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPainterPath>
#include <QPointF>
#include <QQmlListProperty>
#include <QtQml/qqmlregistration.h>

#include "items/abstractpathelement.h"

// A QPainterPath declared in QML as a list of path elements. The path is built
// lazily by path(): only after a change (an element's updated(), markDirty(),
// reset(), an append or a clear), and only when it is next asked for. Until
// then length() and pointAtPercent() answer from the previous build.
// GUI thread only.
class PainterPath : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_CLASSINFO("DefaultProperty", "elements")
    Q_PROPERTY(QQmlListProperty<AbstractPathElement> elements READ elements NOTIFY
                       elementsChanged)
    Q_PROPERTY(QJsonObject itemRect READ itemRect NOTIFY itemRectChanged)
    Q_PROPERTY(bool dirty READ isDirty NOTIFY dirtyChanged)

public:
    explicit PainterPath(QObject *parent = nullptr);
    ~PainterPath() override;

    QQmlListProperty<AbstractPathElement> elements();
    QList<AbstractPathElement *> elementList() const { return m_elements; }
    void appendElement(AbstractPathElement *element);
    void clearElements();

    // The parent item's rectangle: "x", "y", "width", "height", "left", "top",
    // "right", "bottom" and "center" {"x", "y"}; all zero without a parent item.
    QJsonObject itemRect() const;

    bool isDirty() const { return m_dirty; }

    // The built path, rebuilt first from the enabled elements when dirty.
    QPainterPath path();

    // The point at t on the line p1–p2: a fraction, or with absolute a
    // distance from p1, clamped to the line.
    Q_INVOKABLE QPointF pointInLine(const QPointF &p1, const QPointF &p2, qreal t,
                                    bool absolute) const;
    Q_INVOKABLE QPointF pointInLine(const QPointF &p1, const QPointF &p2, qreal t) const;
    Q_INVOKABLE QPointF pointAtPercent(qreal t) const;
    Q_INVOKABLE qreal length() const;
    Q_INVOKABLE void reset();

public slots:
    void markDirty();

signals:
    void elementsChanged();
    void itemRectChanged();
    void dirtyChanged();
    void updated();

private:
    static void appendElementTo(QQmlListProperty<AbstractPathElement> *list,
                                AbstractPathElement *element);
    static qsizetype elementCount(QQmlListProperty<AbstractPathElement> *list);
    static AbstractPathElement *elementAt(QQmlListProperty<AbstractPathElement> *list,
                                          qsizetype index);
    static void clearElementsOf(QQmlListProperty<AbstractPathElement> *list);

    bool m_dirty = false;
    QPainterPath m_path;
    QList<AbstractPathElement *> m_elements;
};
