#pragma once

#include <QBasicTimer>
#include <QList>
#include <QObject>
#include <QPointer>

class SceneElement;
class ScreenplayTextDocument;

// Writes the text of one scene paragraph into a display layout 500 ms after
// its last change, so that a burst of keystrokes rewrites the paragraph once.
// A child of the element (at most one live updater per element); it deletes
// itself once it has written or been flushed, and goes with its layout.
// GUI thread only.
class SceneElementBlockTextUpdater : public QObject
{
    Q_OBJECT

public:
    SceneElementBlockTextUpdater(ScreenplayTextDocument *document, SceneElement *element);
    ~SceneElementBlockTextUpdater() override;

    // The element's live updater for the layout, created when it has none.
    static SceneElementBlockTextUpdater *find(
        ScreenplayTextDocument *document, SceneElement *element);

    // Restarts the 500 ms wait.
    void schedule();

    // Writes every other pending paragraph at once and retires its updater,
    // so that at most one paragraph waits at any time.
    void flushOthers();

    bool isRetired() const { return m_retired; }

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void update();
    void retire();

    QPointer<SceneElement> m_element;
    QPointer<ScreenplayTextDocument> m_document;
    QBasicTimer m_timer;
    bool m_retired = false;

    static QList<SceneElementBlockTextUpdater *> s_updaters;
};
