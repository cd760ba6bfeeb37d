/*
 * Keeps a list of the attached objects marked pending and lets one shared PendingEdits report
 * whether there are any and ask them to write back. setPending() is the one place that changes the
 * list; edited() marks its object first and then emits the shared instance's signal, creating that
 * instance if needed.
 */
#include "core/pendingedit.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QList>
#include <QPointer>

namespace {

// The fields pending now, in the order they became so.
QList<PendingEdit *> &pendingEdits()
{
    static QList<PendingEdit *> edits;
    return edits;
}

QPointer<PendingEdits> &pendingEditsInstance()
{
    static QPointer<PendingEdits> instance;
    return instance;
}

bool writingBack = false;

// Told only while the instance lives: a field that goes as the program ends makes none.
void tellPendingChanged()
{
    if (PendingEdits *edits = pendingEditsInstance())
        emit edits->pendingChanged();
}

} // namespace

PendingEdit::PendingEdit(QObject *parent)
    : QObject(parent)
{
}

PendingEdit::~PendingEdit()
{
    // Takes the object off the list, which holds plain pointers, before it is gone.
    setPending(false);
}

PendingEdit *PendingEdit::qmlAttachedProperties(QObject *object)
{
    return new PendingEdit(object);
}

void PendingEdit::setPending(bool value)
{
    if (m_pending == value)
        return;
    m_pending = value;
    QList<PendingEdit *> &edits = pendingEdits();
    if (value)
        edits.append(this);
    else
        edits.removeOne(this);
    emit pendingChanged();
    // The shared state flips only when the first field enters or the last one leaves: a second
    // field makes the size 2 and sends nothing.
    if (edits.size() == (value ? 1 : 0))
        tellPendingChanged();
}

void PendingEdit::edited()
{
    setPending(true);
    emit PendingEdits::instance()->edited();
}

PendingEdits::PendingEdits(QObject *parent)
    : QObject(parent)
{
}

PendingEdits::~PendingEdits() = default;

PendingEdits *PendingEdits::instance()
{
    QPointer<PendingEdits> &instance = pendingEditsInstance();
    if (instance.isNull()) {
        instance = new PendingEdits(QCoreApplication::instance());
        QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    }
    return instance;
}

PendingEdits *PendingEdits::create(QQmlEngine *, QJSEngine *)
{
    return instance();
}

bool PendingEdits::isPending() const
{
    return !pendingEdits().isEmpty();
}

void PendingEdits::writeBackAll()
{
    // A write-back handler that calls this again returns at once, and the outer loop goes on.
    if (writingBack)
        return;
    writingBack = true;
    // A field's write-back may make or destroy others; each is asked once, while it lives.
    QList<QPointer<PendingEdit>> asked;
    // The scan restarts from the front after each signal, since handlers may change the list. A
    // field that stays pending is found in asked and passed over, so it cannot hold up the loop.
    for (;;) {
        QPointer<PendingEdit> next;
        for (PendingEdit *edit : std::as_const(pendingEdits())) {
            if (!asked.contains(edit)) {
                next = edit;
                break;
            }
        }
        if (next.isNull())
            break;
        asked.append(next);
        emit next->writeBackRequested();
    }
    writingBack = false;
}

#include "moc_pendingedit.cpp"
