#pragma once

#include "app/restapicall.h"
#include "core/qobjectlistmodel.h"

#include <QQmlListProperty>
#include <QtQml/qqmlregistration.h>

// A list model of calls, in order and without repeats, that counts how many of them are busy,
// so that a page can show one activity indicator for all its calls. A call that is deleted
// leaves the list. GUI thread only.
#ifdef Q_MOC_RUN
class RestApiCallList : public AbstractQObjectListModel
#else
class RestApiCallList : public QObjectListModel<RestApiCall *>
#endif
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit RestApiCallList(QObject *parent = nullptr);
    ~RestApiCallList() override;

    // Recounted whenever a member's busy state changes.
    Q_PROPERTY(int busyCount READ busyCount NOTIFY busyCountChanged)
    int busyCount() const { return m_busyCount; }
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyCountChanged)
    bool isBusy() const { return m_busyCount > 0; }

    Q_PROPERTY(QQmlListProperty<RestApiCall> calls READ calls)
    QQmlListProperty<RestApiCall> calls();
    Q_PROPERTY(int callCount READ callCount NOTIFY callCountChanged)
    int callCount() const { return size(); }

    Q_INVOKABLE void addCall(RestApiCall *call);
    Q_INVOKABLE void removeCall(RestApiCall *call);
    Q_INVOKABLE RestApiCall *callAt(int index) const { return at(index); }
    Q_INVOKABLE void clearCalls();

signals:
    void busyCountChanged();
    void callCountChanged();

protected:
    void objectInserted(RestApiCall *call) override;

private:
    void recount();
    void forget(RestApiCall *call);

    int m_busyCount = 0;
};
