#pragma once

#include "formatting/scenecontent.h"
#include "formatting/sceneparagraph.h"
#include "formatting/screenplaypaginatorrecord.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QTime>

class ScreenplayPaginatorWorker;

// The relay between a paginator on the GUI thread and its worker on another
// thread: its request signals are connected to the worker's slots of the same
// names and the worker's results to its result signals, all with automatic
// connections (so queued across the threads). busy is true from the worker's
// paginationStart to its paginationComplete, as seen on the node's thread.
class ScreenplayPaginatorWorkerNode : public QObject
{
    Q_OBJECT

public:
    explicit ScreenplayPaginatorWorkerNode(QObject *parent = nullptr);
    ~ScreenplayPaginatorWorkerNode() override;

    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)
    bool isBusy() const { return m_busy; }

    // Drops every connection to the old worker (both ways) and wires the new one.
    void setWorker(ScreenplayPaginatorWorker *worker);
    ScreenplayPaginatorWorker *worker() const { return m_worker; }

signals:
    void busyChanged();

    // Requests.
    void useFormat(const QJsonObject &format);
    void reset(const QList<SceneContent> &screenplayContent);
    void insertElement(int index, const SceneContent &sceneContent);
    void removeElement(int index);
    void omitElement(int index);
    void includeElement(int index);
    void updateScene(const SceneContent &sceneContent);
    void updateParagraph(const SceneParagraph &paragraph, int serialNumber);
    void queryCursor(int cursorPosition, int currentSerialNumber);

    // Results; answeredRequests counts the requests (all but cursor queries)
    // the worker had received.
    void paginationComplete(const QList<ScreenplayPaginatorRecord> &items, qreal pixelLength,
        int pageCount, const QTime &totalTime, const QString &totalPageLength1_8,
        int answeredRequests);
    void cursorQueryResponse(int cursorPosition, qreal pixelOffset, int pageNumber, qreal page,
        const QTime &time, const ScreenplayPaginatorRecord &cursorRecord);

private:
    void setBusy(bool value);

    bool m_busy = false;
    QPointer<ScreenplayPaginatorWorker> m_worker;
};
