#pragma once

#include "core/execlatertimer.h"

#include <QObject>
#include <QPointer>
#include <QTextBlock>

class SceneDocumentBinder;

// Swallows key presses, key releases and shortcuts application-wide while it
// lives, so that no keystroke lands in a paragraph that is being rewritten.
class BlockKeyStrokes : public QObject
{
public:
    BlockKeyStrokes();
    ~BlockKeyStrokes() override;

    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Puts the cursor back into a block whose format was just set again, once the
// event loop has run (the editor moves its cursor when the layout changes).
// A child of the block's document; deletes itself after it fired, or when
// its binder or block is gone.
class ForceCursorPositionHack : public QObject
{
public:
    ForceCursorPositionHack(
        const QTextBlock &block, int relativePosition, SceneDocumentBinder *binder);
    ~ForceCursorPositionHack() override;

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    QTextBlock m_block;
    int m_relativePosition = 0;
    ExecLaterTimer m_timer { QStringLiteral("ForceCursorPositionHack.m_timer") };
    QPointer<SceneDocumentBinder> m_binder;
};

// Restores the binder's cursor state when it goes out of scope.
class RestoreCursorStateOnExit
{
public:
    explicit RestoreCursorStateOnExit(SceneDocumentBinder *binder);
    ~RestoreCursorStateOnExit();
    RestoreCursorStateOnExit(const RestoreCursorStateOnExit &) = delete;
    RestoreCursorStateOnExit &operator=(const RestoreCursorStateOnExit &) = delete;

private:
    SceneDocumentBinder *m_binder = nullptr;
};
