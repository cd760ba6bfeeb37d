/*
 * Decides whether a window's focused item is a tracked item or lies inside it, by walking up the
 * parents from the focused item. Each tracker listens to its window's focus and activation and
 * runs evaluate() on a change; setHasFocus() then signals only a real change, which drives the
 * indicator. The trackers share one list, which the exclusive method uses to find the other
 * tracked items. FocusInspector answers a single question of the same kind without tracking.
 */
#include "core/focustracker.h"

#include "core/applicationservices.h"
#include "core/focustrackerindicator.h"
#include "core/utilsinstance.h"

#include <QQuickItem>

namespace {
// Every living tracker; touched on the GUI thread only.
QList<FocusTracker *> &focusTrackers()
{
    static QList<FocusTracker *> trackers;
    return trackers;
}
} // namespace

FocusTracker::FocusTracker(QObject *parent)
    : QObject(parent)
    , m_item(qobject_cast<QQuickItem *>(parent))
{
    m_indicator = new FocusTrackerIndicator(this);
    // Connected before the window is set below, so that the first evaluation already reaches the
    // indicator.
    connect(this, &FocusTracker::hasFocusChanged, m_indicator, &FocusTrackerIndicator::apply);
    focusTrackers().append(this);
    // Must come before setWindow(), whose signal is what starts the first evaluation.
    connect(this, &FocusTracker::windowChanged, this, &FocusTracker::evaluate);
    if (QQuickWindow *mainWindow = ApplicationServices::mainWindow())
        setWindow(mainWindow);
}

FocusTracker::~FocusTracker()
{
    if (QQuickWindow *window = m_connectedWindow)
        disconnect(window, nullptr, this, nullptr);
    // The list holds plain pointers: a tracker left in it would be read after its end by the
    // evaluations of others.
    focusTrackers().removeOne(this);
}

FocusTracker *FocusTracker::qmlAttachedProperties(QObject *object)
{
    return new FocusTracker(object);
}

void FocusTracker::setWindow(QQuickWindow *value)
{
    if (m_window.data() == value)
        return;
    // The old window would otherwise go on starting evaluations, for a window no longer tracked.
    if (QQuickWindow *old = m_connectedWindow)
        disconnect(old, nullptr, this, nullptr);
    m_window = value;
    m_connectedWindow = value;
    if (value != nullptr) {
        connect(value, &QQuickWindow::activeFocusItemChanged, this, &FocusTracker::evaluate);
        connect(value, &QWindow::activeChanged, this, &FocusTracker::evaluate);
    }
    emit windowChanged();
}

void FocusTracker::resetWindow()
{
    // Runs also when the window is destroyed, when the pointer is already null.
    if (QQuickWindow *old = m_connectedWindow)
        disconnect(old, nullptr, this, nullptr);
    m_window = nullptr;
    m_connectedWindow = nullptr;
    // Leads to evaluate(), which reports no focus as there is no window now.
    emit windowChanged();
}

void FocusTracker::setEvaluationMethod(FocusEvaluationMethod value)
{
    if (m_evaluationMethod == value)
        return;
    m_evaluationMethod = value;
    emit evaluationMethodChanged();
}

void FocusTracker::evaluate()
{
    QQuickItem *item = m_item;
    QQuickWindow *window = m_window;
    QQuickItem *focused = window != nullptr ? window->activeFocusItem() : nullptr;
    // A window keeps its focus item while inactive, so the item alone is not enough.
    if (item == nullptr || window == nullptr || !window->isActive() || focused == nullptr) {
        setHasFocus(false);
        return;
    }

    QList<QQuickItem *> otherItems;
    if (m_evaluationMethod == ExclusiveFocusEvaluation) {
        const QList<FocusTracker *> &trackers = focusTrackers();
        for (FocusTracker *tracker : trackers) {
            // Another tracker on the same item is no rival: both report the focus.
            if (tracker != this && tracker->m_item != nullptr && tracker->m_item != item)
                otherItems.append(tracker->m_item);
        }
    }

    // Whichever is met first decides. If tracked item A holds tracked item B and the focus is in
    // B, the exclusive tracker of A meets B first and reports false, while that of B reports true.
    // With the standard method otherItems is empty and both report true.
    for (QQuickItem *walk = focused; walk != nullptr; walk = walk->parentItem()) {
        if (walk == item) {
            setHasFocus(true);
            return;
        }
        if (otherItems.contains(walk)) {
            setHasFocus(false);
            return;
        }
    }
    // The top was reached without meeting the item, so the focus is elsewhere in the window.
    setHasFocus(false);
}

void FocusTracker::setHasFocus(bool value)
{
    if (m_hasFocus == value)
        return;
    m_hasFocus = value;
    emit hasFocusChanged();
}

// FocusInspector

FocusInspector::FocusInspector(QObject *parent)
    : QObject(parent)
{
}

FocusInspector::~FocusInspector() = default;

FocusInspector *FocusInspector::create(QQmlEngine *, QJSEngine *)
{
    return Utils::processInstance<FocusInspector>();
}

bool FocusInspector::hasFocus(QQuickItem *item)
{
    return item != nullptr && ApplicationServices::hasActiveFocus(item->window(), item);
}

#include "moc_focustracker.cpp"
