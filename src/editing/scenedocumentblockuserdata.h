#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QSet>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextBlockUserData>
#include <QTextCharFormat>

class SceneDocumentBinder;
class SceneElement;
class SceneElementFormat;
class SpellCheckService;

// What a scene editor's text block knows of the paragraph it shows: the
// paragraph, its formats (computed from its element format and cached until
// that format changes), its spell checker and the tidying tasks queued for
// it. Owned by its block; holds only weak pointers, so data whose paragraph
// was deleted elsewhere is refused by get().
class SceneDocumentBlockUserData : public QTextBlockUserData
{
public:
    enum { TypeTag = 1001 };
    enum Task { AutoPolishTask = 0, AutoCapitalizeTask = 1 };

    // Becomes the block's user data when the block is valid.
    SceneDocumentBlockUserData(
        const QTextBlock &block, SceneElement *element, SceneDocumentBinder *binder);
    ~SceneDocumentBlockUserData() override;

    // The block's data; null when it has none, another kind, a stale block or
    // a deleted paragraph. Remembers the block it was asked about.
    static SceneDocumentBlockUserData *get(const QTextBlock &block);

    void resetFormat();
    // Recomputes the formats when the element format changed since they were
    // computed; true when it did.
    bool updateFormats(SceneElementFormat *format);
    // Attaches the paragraph's spell checker and asks it for a check while the
    // binder checks spelling; detaches it otherwise.
    void initializeSpellCheck(SceneDocumentBinder *binder);

    // Queue a task for the binder's task timer (when the binder allows it).
    void autoCapitalizeLater();
    void autoPolishLater();
    // Runs each queued task once and empties the queue.
    void runPendingTasks();
    void autoPolish();
    void autoCapitalize();

    QTextBlockFormat blockFormat;
    QTextCharFormat charFormat;
    QTextBlock textBlock;
    QSet<int> pendingTasks;
    QPointer<SceneElement> sceneElement;
    QPointer<SpellCheckService> spellCheck;
    QPointer<SceneDocumentBinder> binder;
    int formatRevision = -1;
    QMetaObject::Connection spellCheckConnection;

private:
    void attachSpellCheck();

    const int m_typeTag = TypeTag;
};
