/*
 * Loads a small QML scene with nested tracked items into a real window, moves active focus between
 * its two text fields and checks what the focus trackers report. Each test builds its own
 * FocusScene and must pass ready() first, because a tracker reports no focus while its window is
 * inactive. After focus is forced onto a field, the result is read from the tracker itself, from
 * the property its indicator writes, or from the undo stack which that property switches.
 */
#include "core/focustracker.h"
#include "core/focustrackerindicator.h"
#include "core/undohub.h"
#include "core/undostack.h"

#include "../qmltesting.h"

#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Quelda_AppPlugin)

namespace {

// A view (outer) holding an editor (inner) with a field; the editor's tracker switches its
// undo stack, the view's tracker a flag of the root.
const char *focusScene = R"(
import QtQuick
import Quelda.App

Item {
    id: root
    width: 400
    height: 300
    property bool viewEditing: false
    property bool inspected: FocusInspector.hasFocus(null)

    UndoStack { id: stack; objectName: "stack" }

    Item {
        objectName: "outer"
        anchors.fill: parent
        FocusTracker.window: Window.window
        FocusTracker.indicator.target: root
        FocusTracker.indicator.property: "viewEditing"

        Item {
            objectName: "inner"
            width: 200
            height: 100
            FocusTracker.window: Window.window
            FocusTracker.indicator.target: stack

            TextInput { objectName: "field"; width: 100; height: 20 }
        }

        TextInput { objectName: "outerField"; y: 150; width: 100; height: 20 }
    }
}
)";

class FocusScene : public QmlTesting::Window
{
public:
    // Activation is only requested here and arrives later through the event loop, so a test can't
    // rely on focus until ready() has returned true.
    FocusScene() : Window(focusScene, 400, 300) { window.requestActivate(); }

    // A null root skips the wait, and the QVERIFY around the call then ends the test before
    // stack() could dereference root.
    bool ready() { return root && QTest::qWaitForWindowActive(&window); }

    // Passing false stops the lookup from creating an attached object, so an item whose QML never
    // used FocusTracker gives null instead of a fresh tracker.
    FocusTracker *tracker(const char *name) const
    {
        return qobject_cast<FocusTracker *>(
            qmlAttachedPropertiesObject<FocusTracker>(item(QString::fromLatin1(name)), false));
    }
    UndoStack *stack() const { return root->findChild<UndoStack *>(QStringLiteral("stack")); }
};

} // namespace

class tst_FocusTracker : public QObject
{
    Q_OBJECT

private slots:
    void standardAndExclusiveEvaluation();
    void indicatorSwitchesUndoStack();
    void inactiveWindowHasNoFocus();
    void indicatorPropertyChangeClearsOldProperty();
    void inspector();
};

void tst_FocusTracker::standardAndExclusiveEvaluation()
{
    FocusScene scene;
    QVERIFY(scene.ready());
    FocusTracker *outer = scene.tracker("outer");
    FocusTracker *inner = scene.tracker("inner");
    QVERIFY(outer && inner);
    QCOMPARE(outer->window(), &scene.window);

    // field lies in inner and inner lies in outer, so with the evaluation method left as it was,
    // both trackers count the focus as theirs.
    scene.item("field")->forceActiveFocus();
    QVERIFY(outer->hasFocus());
    QVERIFY(inner->hasFocus());
    QVERIFY(scene.root->property("viewEditing").toBool());

    // The innermost tracked item owns the focus for an exclusive tracker.
    outer->setEvaluationMethod(FocusTracker::ExclusiveFocusEvaluation);
    // outerField is inside outer but not inside inner, so outer is the innermost tracked item
    // around it and keeps the focus even when exclusive.
    scene.item("outerField")->forceActiveFocus();
    QVERIFY(outer->hasFocus());
    QVERIFY(!inner->hasFocus());
    scene.item("field")->forceActiveFocus();
    QVERIFY(!outer->hasFocus());
    QVERIFY(inner->hasFocus());
    // The indicator follows the exclusive answer: viewEditing was true for this same field before
    // the method changed.
    QVERIFY(!scene.root->property("viewEditing").toBool());
}

void tst_FocusTracker::indicatorSwitchesUndoStack()
{
    FocusScene scene;
    QVERIFY(scene.ready());
    FocusTrackerIndicator *indicator = scene.tracker("inner")->indicator();
    // The scene gives inner's indicator a target but no property name, so the default name is what
    // reaches the stack.
    QCOMPARE(indicator->property(), QStringLiteral("active"));
    QVERIFY(!scene.stack()->isActive());

    scene.item("field")->forceActiveFocus();
    QVERIFY(scene.stack()->isActive());
    QCOMPARE(UndoHub::instance()->activeStack(), scene.stack());

    scene.item("outerField")->forceActiveFocus();
    QVERIFY(!scene.stack()->isActive());
}

void tst_FocusTracker::inactiveWindowHasNoFocus()
{
    FocusScene scene;
    QVERIFY(scene.ready());
    scene.item("field")->forceActiveFocus();
    QVERIFY(scene.tracker("inner")->hasFocus());

    QQuickWindow other;
    other.show();
    other.requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QTRY_VERIFY_WITH_TIMEOUT(!scene.window.isActive(), 30000);
    // The focus inside the first scene was not moved by hand, so the trackers turn false because
    // of the window's state.
    QVERIFY(!scene.tracker("inner")->hasFocus());
    QVERIFY(!scene.tracker("outer")->hasFocus());
}

void tst_FocusTracker::indicatorPropertyChangeClearsOldProperty()
{
    FocusScene scene;
    QVERIFY(scene.ready());
    // A bare QObject declares neither property, so the indicator's writes create dynamic ones.
    // Reading false rather than an invalid QVariant proves that a write took place.
    QObject target;
    FocusTrackerIndicator *indicator = scene.tracker("inner")->indicator();
    indicator->setTarget(&target);
    indicator->setProperty(QStringLiteral("hasFocus"));
    QCOMPARE(target.property("hasFocus"), QVariant(false));

    scene.item("field")->forceActiveFocus();
    QCOMPARE(target.property("hasFocus"), QVariant(true));
    indicator->setProperty(QStringLiteral("isEditing"));
    // Renaming the property while focused first has to release the old name, or it would stay true
    // for good. The new name receives the current state without waiting for another focus change.
    QCOMPARE(target.property("hasFocus"), QVariant(false));
    QCOMPARE(target.property("isEditing"), QVariant(true));
}

void tst_FocusTracker::inspector()
{
    FocusScene scene;
    QVERIFY(scene.ready());
    // inspected is bound to hasFocus(null), so this covers the null item as seen from QML.
    QCOMPARE(scene.root->property("inspected").toBool(), false);
    scene.item("field")->forceActiveFocus();
    QVERIFY(FocusInspector::hasFocus(scene.item("inner")));
    QVERIFY(!FocusInspector::hasFocus(scene.item("outerField")));

    QQuickItem loose;
    QVERIFY(!FocusInspector::hasFocus(&loose));
    QVERIFY(!FocusInspector::hasFocus(nullptr));
}

QTEST_MAIN(tst_FocusTracker)
#include "tst_focustracker.moc"
