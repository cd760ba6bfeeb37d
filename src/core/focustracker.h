#pragma once

#include "core/qobjectproperty.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

class FocusTrackerIndicator;
class QJSEngine;
class QQmlEngine;
class QQuickItem;
Q_MOC_INCLUDE("core/focustrackerindicator.h")
Q_MOC_INCLUDE(<QQuickItem>)

// Attached to an item: tells whether the keyboard focus lies inside it, in an active window
// (by default the program's main window), and mirrors that into a property of another
// object through its indicator. With the exclusive method the innermost tracked item owns
// the focus: an outer tracker reports none while the focus is inside another tracked item
// within it. GUI thread only.
class FocusTracker : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Use as attached property.")
    QML_ATTACHED(FocusTracker)

public:
    enum FocusEvaluationMethod { StandardFocusEvaluation = 0, ExclusiveFocusEvaluation = 1 };
    Q_ENUM(FocusEvaluationMethod)

    explicit FocusTracker(QObject *parent = nullptr);
    ~FocusTracker() override;

    static FocusTracker *qmlAttachedProperties(QObject *object);

    Q_PROPERTY(QQuickItem *item READ item CONSTANT)
    QQuickItem *item() const { return m_item; }

    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow RESET resetWindow NOTIFY
            windowChanged)
    void setWindow(QQuickWindow *value);
    QQuickWindow *window() const { return m_window; }
    void resetWindow();

    Q_PROPERTY(FocusEvaluationMethod evaluationMethod READ evaluationMethod WRITE
            setEvaluationMethod NOTIFY evaluationMethodChanged)
    void setEvaluationMethod(FocusEvaluationMethod value);
    FocusEvaluationMethod evaluationMethod() const { return m_evaluationMethod; }

    Q_PROPERTY(bool hasFocus READ hasFocus NOTIFY hasFocusChanged)
    bool hasFocus() const { return m_hasFocus; }

    Q_PROPERTY(FocusTrackerIndicator *indicator READ indicator CONSTANT)
    FocusTrackerIndicator *indicator() const { return m_indicator; }

signals:
    void windowChanged();
    void evaluationMethodChanged();
    void hasFocusChanged();

private:
    void evaluate();
    void setHasFocus(bool value);

    bool m_hasFocus = false;
    QPointer<QQuickItem> m_item;
    FocusTrackerIndicator *m_indicator = nullptr;
    FocusEvaluationMethod m_evaluationMethod = StandardFocusEvaluation;
    QObjectProperty<QQuickWindow> m_window { this, "window" };
    QPointer<QQuickWindow> m_connectedWindow;
};

// Answers whether the keyboard focus lies inside an item.
class FocusInspector : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit FocusInspector(QObject *parent = nullptr);
    ~FocusInspector() override;
    static FocusInspector *create(QQmlEngine *, QJSEngine *);

    // False for a null item and an item outside any window.
    Q_INVOKABLE static bool hasFocus(QQuickItem *item);
};
