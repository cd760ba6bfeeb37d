#pragma once

#include "core/genericarraymodel.h"
#include "core/qobjectproperty.h"

#include <QJsonObject>
#include <QPointF>
#include <QString>
#include <QTextDocument>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QTimer;
class Screenplay;
class ScreenplayFormat;
Q_MOC_INCLUDE("formatting/screenplayformat.h")
Q_MOC_INCLUDE("model/screenplay/screenplay.h")

// Keeps a screenplay in step with a video of the film. The screenplay is laid
// out as one continuous column as wide as the page's content area; every scene
// heading, Action and Character paragraph becomes one offset item (one JSON
// object per row) holding its pixel offset in that column and a timestamp in
// the video, in milliseconds. Timestamps start proportional to the offset
// (the format's seconds per page over a page's content height); the user pins
// them with setTime and the locks. The items are stored in a JSON file beside
// the video (fileNameFrom) and merged back when the screenplay is laid out
// again, so pinned times survive edits and restarts.
//
// Items are recomputed 100 ms after a change of the screenplay or the format;
// busy is true meanwhile. Every edit writes the file at once. GUI thread only.
class ScreenplayTextDocumentOffsets : public GenericArrayModel
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit ScreenplayTextDocumentOffsets(QObject *parent = nullptr);
    ~ScreenplayTextDocumentOffsets() override;

    Q_PROPERTY(Screenplay *screenplay READ screenplay WRITE setScreenplay RESET resetScreenplay
            NOTIFY screenplayChanged)
    void setScreenplay(Screenplay *screenplay);
    Screenplay *screenplay() const { return m_screenplay; }
    void resetScreenplay();

    // The document the offsets are measured in; a child of the model unless
    // one is set from outside. Setting null makes a fresh child.
    Q_PROPERTY(QTextDocument *document READ document WRITE setDocument RESET resetDocument NOTIFY
            documentChanged)
    void setDocument(QTextDocument *document);
    QTextDocument *document() const { return m_document; }
    void resetDocument();

    Q_PROPERTY(
        ScreenplayFormat *format READ format WRITE setFormat RESET resetFormat NOTIFY formatChanged)
    void setFormat(ScreenplayFormat *format);
    ScreenplayFormat *format() const { return m_format; }
    void resetFormat();

    // The offsets file: loaded when it exists, written otherwise.
    Q_PROPERTY(QString fileName READ fileName WRITE setFileName NOTIFY fileNameChanged)
    void setFileName(const QString &fileName);
    QString fileName() const { return m_fileName; }

    // A recomputation is pending.
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)
    bool isBusy() const { return m_busy; }

    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    QString errorMessage() const { return m_errorMessage; }

    Q_PROPERTY(bool hasError READ hasError NOTIFY errorMessageChanged)
    bool hasError() const { return !m_errorMessage.isEmpty(); }

    // The video's folder and complete base name plus " Queldad View Offsets.json";
    // only an argument starting with "file://" is read as a URL.
    Q_INVOKABLE static QString fileNameFrom(const QString &mediaFileNameOrUrl);
    Q_INVOKABLE void clearErrorMessage();
    // "0:00 min" for 0 or less; else the time of day as m:ss or H:mm:ss.
    Q_INVOKABLE static QString timestampToString(int timeInMs);

    // The item at row; an empty object outside the rows.
    Q_INVOKABLE QJsonObject offsetInfoAt(int row) const;
    // The item whose block holds pos.y (in document pixels); the default item
    // when there are none or pos.x lies outside the text width.
    Q_INVOKABLE QJsonObject offsetInfoAtPoint(const QPointF &pos) const;
    // The item playing at timeInMs, searched from rowHint on.
    Q_INVOKABLE QJsonObject offsetInfoAtTime(int timeInMs, int rowHint = -1) const;
    // Linear between neighbouring items; 0 when there is nothing to evaluate.
    Q_INVOKABLE int evaluateTimeAtPoint(const QPointF &pos, int rowHint = -1) const;
    // x is always 10; (10, 0) when there is nothing to evaluate.
    Q_INVOKABLE QPointF evaluatePointAtTime(int timeInMs, int rowHint = -1) const;

    // Rows outside 0 .. count - 1 are ignored. A locked row keeps its time.
    Q_INVOKABLE void setTime(int row, int timeInMs, bool adjustFollowingRows = false);
    Q_INVOKABLE void resetTime(int row, bool andFollowingRows = false);
    Q_INVOKABLE void toggleSceneTimeLock(int row);
    // Spreads the unlocked items linearly between the locked ones; with
    // duration > 0 also those after the last locked item, up to duration.
    Q_INVOKABLE void adjustUnlockedTimes(int duration = 0);
    Q_INVOKABLE void unlockAllSceneTimes();
    Q_INVOKABLE void resetAllTimes();

    Q_INVOKABLE int currentSceneHeadingIndex(int row) const;
    Q_INVOKABLE int nextSceneHeadingIndex(int row) const;
    Q_INVOKABLE int previousSceneHeadingIndex(int row) const;

    static QJsonObject defaultOffsetItem();

signals:
    void screenplayChanged();
    void documentChanged();
    void formatChanged();
    void fileNameChanged();
    void busyChanged();
    void errorMessageChanged();

private:
    void disconnectFromScreenplay();
    void onReloadTimeout();
    void reloadDocument();
    void loadOffsets();
    void saveOffsets();
    void setBusy(bool value);
    void setErrorMessage(const QString &message);
    // The nearest heading item above row of the same (or another) scene; 0 when none.
    int headingIndexAbove(int row, bool sameScene) const;
    void emitRowsChanged(QList<int> rows);
    // Edits every item that edit accepts (returns true for), then announces and saves.
    void editEachItem(const std::function<bool(QJsonObject &)> &edit);
    bool spreadTimes(int from, int to, qreal x0, qreal x1, qreal t0, qreal t1, QList<int> &changed);

    QObjectProperty<Screenplay> m_screenplay { this, "screenplay" };
    QObjectProperty<QTextDocument> m_document { this, "document" };
    QObjectProperty<ScreenplayFormat> m_format { this, "format" };
    QString m_fileName;
    QString m_errorMessage;
    bool m_busy = false;
    QTimer *m_reloadTimer = nullptr;
    QList<QMetaObject::Connection> m_screenplayConnections;
    QMetaObject::Connection m_formatConnection;
};
