/*
 * Offers one set of calls both as a list model and as a QML list property, and tracks how many are
 * busy. The property's callbacks use addCall() and clearCalls(), so QML gets the same null and
 * duplicate checks as native code. A busy change leads to recount(), a coming deletion to
 * forget().
 */
#include "app/restapicalllist.h"

namespace {

void restApiCallListAppend(QQmlListProperty<RestApiCall> *list, RestApiCall *call)
{
    static_cast<RestApiCallList *>(list->object)->addCall(call);
}

qsizetype restApiCallListCount(QQmlListProperty<RestApiCall> *list)
{
    return static_cast<RestApiCallList *>(list->object)->callCount();
}

RestApiCall *restApiCallListAt(QQmlListProperty<RestApiCall> *list, qsizetype index)
{
    return static_cast<RestApiCallList *>(list->object)->callAt(int(index));
}

void restApiCallListClear(QQmlListProperty<RestApiCall> *list)
{
    static_cast<RestApiCallList *>(list->object)->clearCalls();
}

} // namespace

RestApiCallList::RestApiCallList(QObject *parent)
    : QObjectListModel<RestApiCall *>(parent)
{
}

RestApiCallList::~RestApiCallList() = default;

QQmlListProperty<RestApiCall> RestApiCallList::calls()
{
    return QQmlListProperty<RestApiCall>(this, nullptr, &restApiCallListAppend,
        &restApiCallListCount, &restApiCallListAt, &restApiCallListClear);
}

void RestApiCallList::addCall(RestApiCall *call)
{
    if (call == nullptr || contains(call))
        return;
    append(call);
    emit callCountChanged();
}

void RestApiCallList::removeCall(RestApiCall *call)
{
    if (call == nullptr || !contains(call))
        return;
    remove(call);
    emit callCountChanged();
}

void RestApiCallList::clearCalls()
{
    // Each removal emits callCountChanged(), so clearing three calls emits it three times.
    while (!isEmpty())
        removeCall(first());
}

void RestApiCallList::objectInserted(RestApiCall *call)
{
    connect(call, &RestApiCall::busyChanged, this, &RestApiCallList::recount);
    connect(call, &RestApiCall::aboutToDelete, this, &RestApiCallList::forget);
}

void RestApiCallList::forget(RestApiCall *call)
{
    // The removal comes first so that a call deleted while busy no longer counts.
    removeCall(call);
    recount();
}

void RestApiCallList::recount()
{
    int count = 0;
    for (const RestApiCall *call : list()) {
        if (call->isBusy())
            ++count;
    }
    // With two busy calls, one ending gives 1 against the stored 2 and is signalled; an equal
    // count stays silent.
    if (count == m_busyCount)
        return;
    m_busyCount = count;
    emit busyCountChanged();
}

#include "moc_restapicalllist.cpp"
