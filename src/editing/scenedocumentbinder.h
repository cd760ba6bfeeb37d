#pragma once

#include "core/execlatertimer.h"
#include "core/qobjectproperty.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneelement.h"
#include "model/screenplay/screenplaybudget.h"

#include <QFont>
#include <QList>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickTextDocument>
#include <QRectF>
#include <QStringList>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QtQml/qqmlregistration.h>

class ProgressReport;
class SceneDocumentBlockUserData;
struct WordCursor;
struct BlockRange;
struct PasteRecord;
class SceneDualDialogue;
class ScreenplayElement;
class ScreenplayFormat;
class TextFormat;
Q_MOC_INCLUDE("model/screenplay/scenedualdialogue.h")
Q_MOC_INCLUDE("model/screenplay/screenplayelement.h")
Q_MOC_INCLUDE("formatting/screenplayformat.h")
Q_MOC_INCLUDE("editing/textformat.h")
Q_MOC_INCLUDE(<QTextDocument>)

// Joins one scene to one text editor's document: lays the scene's paragraphs
// into the document (one block per paragraph, dual dialogues as two-column
// tables), formats every block by its paragraph type as the document's
// highlighter, writes every edit back into the scene (the document's own undo
// is off; undo goes through the scene's commands) and follows the changes
// others make to the scene. It also tracks the paragraph under the editor's
// cursor and serves the editor's paragraph commands, completion and
// clipboard. It owns neither the document, the scene nor the format.
//
// Rebuilds, re-highlighting and block-format updates are coalesced through
// zero-time timers; paragraph tidying waits for a 500 ms pause in typing.
// GUI thread only.
class SceneDocumentBinder : public QSyntaxHighlighter, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

public:
    explicit SceneDocumentBinder(QObject *parent = nullptr);
    ~SceneDocumentBinder() override;

    enum TextCasing { LowerCase = 0, UpperCase = 1 };
    Q_ENUM(TextCasing)

    enum CompletionMode {
        NoCompletionMode = 0,
        CharacterNameCompletionMode = 1,
        CharacterBracketNotationCompletionMode = 2,
        ShotCompletionMode = 3,
        TransitionCompletionMode = 4
    };
    Q_ENUM(CompletionMode)

    Q_PROPERTY(ScreenplayFormat *screenplayFormat READ screenplayFormat WRITE setScreenplayFormat
            RESET resetScreenplayFormat NOTIFY screenplayFormatChanged)
    void setScreenplayFormat(ScreenplayFormat *value);
    ScreenplayFormat *screenplayFormat() const { return m_screenplayFormat; }

    Q_PROPERTY(Scene *scene READ scene WRITE setScene RESET resetScene NOTIFY sceneChanged)
    void setScene(Scene *value);
    Scene *scene() const { return m_scene; }

    Q_PROPERTY(ScreenplayElement *screenplayElement READ screenplayElement WRITE
            setScreenplayElement RESET resetScreenplayElement NOTIFY screenplayElementChanged)
    void setScreenplayElement(ScreenplayElement *value);
    ScreenplayElement *screenplayElement() const { return m_screenplayElement; }

    Q_PROPERTY(QQuickTextDocument *textDocument READ textDocument WRITE setTextDocument RESET
            resetTextDocument NOTIFY textDocumentChanged)
    void setTextDocument(QQuickTextDocument *value);
    QQuickTextDocument *textDocument() const { return m_textDocument; }

    // The highlighter's own document; writing it binds nothing.
    Q_PROPERTY(QTextDocument *document READ document WRITE setDocument RESET resetTextDocument
            NOTIFY textDocumentChanged)

    Q_PROPERTY(bool spellCheckEnabled READ isSpellCheckEnabled WRITE setSpellCheckEnabled NOTIFY
            spellCheckEnabledChanged)
    void setSpellCheckEnabled(bool value);
    bool isSpellCheckEnabled() const { return m_spellCheckEnabled; }

    // Whether edits ask for a new spell check as they are typed.
    Q_PROPERTY(bool liveSpellCheckEnabled READ isLiveSpellCheckEnabled WRITE
            setLiveSpellCheckEnabled NOTIFY liveSpellCheckEnabledChanged)
    void setLiveSpellCheckEnabled(bool value);
    bool isLiveSpellCheckEnabled() const { return m_liveSpellCheckEnabled; }

    Q_PROPERTY(bool autoCapitalizeSentences READ isAutoCapitalizeSentences WRITE
            setAutoCapitalizeSentences NOTIFY autoCapitalizeSentencesChanged)
    void setAutoCapitalizeSentences(bool value);
    bool isAutoCapitalizeSentences() const { return m_autoCapitalizeSentences; }

    // Abbreviations after whose full stop no capital follows; process-wide
    // (the binder that set it last decides for every editor).
    Q_PROPERTY(QStringList autoCapitalizeExceptions READ autoCapitalizeExceptions WRITE
            setAutoCapitalizeExceptions NOTIFY autoCapitalizeExceptionsChanged)
    void setAutoCapitalizeExceptions(const QStringList &value);
    QStringList autoCapitalizeExceptions() const { return m_autoCapitalizeExceptions; }

    Q_PROPERTY(bool autoPolishParagraphs READ isAutoPolishParagraphs WRITE setAutoPolishParagraphs
            NOTIFY autoPolishParagraphsChanged)
    void setAutoPolishParagraphs(bool value);
    bool isAutoPolishParagraphs() const { return m_autoPolishParagraphs; }

    Q_PROPERTY(qreal textWidth READ textWidth WRITE setTextWidth NOTIFY textWidthChanged)
    void setTextWidth(qreal value);
    qreal textWidth() const { return m_textWidth; }

    // Pixels below the last paragraph (the root frame's bottom margin).
    Q_PROPERTY(qreal bottomMargin READ bottomMargin WRITE setBottomMargin NOTIFY bottomMarginChanged)
    void setBottomMargin(qreal value);
    qreal bottomMargin() const { return m_bottomMargin; }

    // The editor's cursor and selection while it has focus, else -1.
    Q_PROPERTY(int cursorPosition READ cursorPosition WRITE setCursorPosition NOTIFY
            cursorPositionChanged)
    void setCursorPosition(int value);
    int cursorPosition() const { return m_cursorPosition; }

    Q_PROPERTY(int selectionStartPosition READ selectionStartPosition WRITE
            setSelectionStartPosition NOTIFY selectionStartPositionChanged)
    void setSelectionStartPosition(int value);
    int selectionStartPosition() const { return m_selectionStartPosition; }

    Q_PROPERTY(int selectionEndPosition READ selectionEndPosition WRITE setSelectionEndPosition
            NOTIFY selectionEndPositionChanged)
    void setSelectionEndPosition(int value);
    int selectionEndPosition() const { return m_selectionEndPosition; }

    // Whether changes of textFormat are applied to the text.
    Q_PROPERTY(bool applyTextFormat READ isApplyTextFormat WRITE setApplyTextFormat NOTIFY
            applyTextFormatChanged)
    void setApplyTextFormat(bool value);
    bool isApplyTextFormat() const { return m_applyTextFormat; }

    // The names completion offers; a change reaches the hints of the paragraph at the cursor
    // at once.
    Q_PROPERTY(QStringList characterNames READ characterNames WRITE setCharacterNames NOTIFY
            characterNamesChanged)
    void setCharacterNames(const QStringList &value);
    QStringList characterNames() const { return m_characterNames; }

    Q_PROPERTY(
        QStringList transitions READ transitions WRITE setTransitions NOTIFY transitionsChanged)
    void setTransitions(const QStringList &value);
    QStringList transitions() const { return m_transitions; }

    Q_PROPERTY(QStringList shots READ shots WRITE setShots NOTIFY shotsChanged)
    void setShots(const QStringList &value);
    QStringList shots() const { return m_shots; }

    // While true, every change of a paragraph made elsewhere rebuilds the document.
    Q_PROPERTY(bool forceSyncDocument READ isForceSyncDocument WRITE setForceSyncDocument NOTIFY
            forceSyncDocumentChanged)
    void setForceSyncDocument(bool value);
    bool isForceSyncDocument() const { return m_forceSyncDocument; }

    // Whether each script run is shown in its script's font.
    Q_PROPERTY(bool applyLanguageFonts READ isApplyLanguageFonts WRITE setApplyLanguageFonts NOTIFY
            applyLanguageFontsChanged)
    void setApplyLanguageFonts(bool value);
    bool isApplyLanguageFonts() const { return m_applyLanguageFonts; }

    // Whether dual dialogues show side by side (except the one holding the cursor).
    Q_PROPERTY(bool renderDualDialogues READ isRenderDualDialogues WRITE setRenderDualDialogues
            NOTIFY renderDualDialoguesChanged)
    void setRenderDualDialogues(bool value);
    bool isRenderDualDialogues() const { return m_renderDualDialogues; }

    // Whether re-highlighting goes on while the format is in a transaction.
    Q_PROPERTY(bool applyFormattingEvenInTransaction READ isApplyFormattingEvenInTransaction WRITE
            setApplyFormattingEvenInTransaction NOTIFY applyFormattingEvenInTransactionChanged)
    void setApplyFormattingEvenInTransaction(bool value);
    bool isApplyFormattingEvenInTransaction() const { return m_applyFormattingEvenInTransaction; }

    Q_PROPERTY(TextFormat *textFormat READ textFormat CONSTANT)
    TextFormat *textFormat() const { return m_textFormat; }

    // The paragraph that holds the cursor, and its dual dialogue.
    Q_PROPERTY(SceneElement *currentElement READ currentElement NOTIFY currentElementChanged)
    SceneElement *currentElement() const { return m_currentElement; }

    Q_PROPERTY(SceneDualDialogue *currentDualDialogue READ currentDualDialogue NOTIFY
            currentDualDialogueChanged)
    SceneDualDialogue *currentDualDialogue() const { return m_currentDualDialogue; }

    // The cursor's offset in the current paragraph.
    Q_PROPERTY(int currentElementCursorPosition READ currentElementCursorPosition NOTIFY
            currentElementCursorPositionChanged)
    int currentElementCursorPosition() const;

    // The font of the text at the cursor.
    Q_PROPERTY(QFont currentFont READ currentFont NOTIFY currentFontChanged)
    QFont currentFont() const;

    // How often the document was built since the text document was bound.
    Q_PROPERTY(int documentLoadCount READ documentLoadCount NOTIFY documentLoadCountChanged)
    int documentLoadCount() const { return m_documentLoadCount; }

    // The selection: its text, the number of paragraphs it reaches into (0
    // within one paragraph) and the paragraphs it touches.
    Q_PROPERTY(QString selectedText READ selectedText NOTIFY selectedTextChanged)
    QString selectedText() const;

    Q_PROPERTY(int selectedBlockCount READ selectedBlockCount NOTIFY selectedBlockCountChanged)
    int selectedBlockCount() const;

    Q_PROPERTY(QList<SceneElement *> selectedElements READ selectedElements NOTIFY
            selectedElementsChanged)
    QList<SceneElement *> selectedElements() const;

    // The word and the link at the cursor; the link's bounds, -1 without one.
    Q_PROPERTY(QString wordUnderCursor READ wordUnderCursor NOTIFY cursorPositionChanged)
    QString wordUnderCursor() const;

    Q_PROPERTY(QString hyperlinkUnderCursor READ hyperlinkUnderCursor NOTIFY cursorPositionChanged)
    QString hyperlinkUnderCursor() const;

    Q_PROPERTY(int hyperlinkUnderCursorStartPosition READ hyperlinkUnderCursorStartPosition NOTIFY
            cursorPositionChanged)
    int hyperlinkUnderCursorStartPosition() const;

    Q_PROPERTY(int hyperlinkUnderCursorEndPosition READ hyperlinkUnderCursorEndPosition NOTIFY
            cursorPositionChanged)
    int hyperlinkUnderCursorEndPosition() const;

    // Whether the word at the cursor is misspelled, and what could replace it
    // (the active language's suggestions first).
    Q_PROPERTY(bool wordUnderCursorIsMisspelled READ isWordUnderCursorIsMisspelled NOTIFY
            wordUnderCursorIsMisspelledChanged)
    bool isWordUnderCursorIsMisspelled() const { return m_wordUnderCursorIsMisspelled; }

    Q_PROPERTY(QStringList spellingSuggestions READ spellingSuggestions NOTIFY
            spellingSuggestionsChanged)
    QStringList spellingSuggestions() const { return m_spellingSuggestions; }

    // The paragraph type Tab gives the current paragraph (-1: none), and the
    // label of the Tab action ("Action→Character").
    Q_PROPERTY(int nextTabFormat READ nextTabFormat NOTIFY nextTabFormatChanged)
    int nextTabFormat() const;

    Q_PROPERTY(QString nextTabFormatAsString READ nextTabFormatAsString NOTIFY nextTabFormatChanged)
    QString nextTabFormatAsString() const;

    Q_PROPERTY(bool canToggleDualDialogue READ canToggleDualDialogue NOTIFY
            canToggleDualDialogueChanged)
    bool canToggleDualDialogue() const;

    // Completion of the paragraph at the cursor: the candidates (the scene's
    // own first), the typed prefix and the range a chosen completion replaces.
    Q_PROPERTY(QStringList autoCompleteHints READ autoCompleteHints NOTIFY autoCompleteHintsChanged)
    QStringList autoCompleteHints() const { return m_autoCompleteHints; }

    Q_PROPERTY(QStringList priorityAutoCompleteHints READ priorityAutoCompleteHints NOTIFY
            autoCompleteHintsChanged)
    QStringList priorityAutoCompleteHints() const { return m_priorityAutoCompleteHints; }

    Q_PROPERTY(SceneElement::Type autoCompleteHintsFor READ autoCompleteHintsFor NOTIFY
            autoCompleteHintsForChanged)
    SceneElement::Type autoCompleteHintsFor() const { return m_autoCompleteHintsFor; }

    Q_PROPERTY(QString completionPrefix READ completionPrefix NOTIFY completionPrefixChanged)
    QString completionPrefix() const { return m_completionPrefix; }

    Q_PROPERTY(int completionPrefixStart READ completionPrefixStart NOTIFY completionPrefixChanged)
    int completionPrefixStart() const { return m_completionPrefixStart; }

    Q_PROPERTY(int completionPrefixEnd READ completionPrefixEnd NOTIFY completionPrefixChanged)
    int completionPrefixEnd() const { return m_completionPrefixEnd; }

    Q_PROPERTY(bool hasCompletionPrefixBoundary READ hasCompletionPrefixBoundary NOTIFY
            completionPrefixChanged)
    bool hasCompletionPrefixBoundary() const
    {
        return m_completionPrefixStart >= 0 && m_completionPrefixEnd >= 0;
    }

    Q_PROPERTY(CompletionMode completionMode READ completionMode NOTIFY completionModeChanged)
    CompletionMode completionMode() const { return m_completionMode; }

    // Rebuilds the formats of every block and checks the spelling again.
    Q_INVOKABLE void refresh();
    // Rebuilds the document from the scene at once.
    Q_INVOKABLE void reload();

    // Document positions and paragraph offsets: a relative position counts
    // from the start of the paragraph's block.
    Q_INVOKABLE int resolvedCursorPosition(SceneElement *element, int relativePosition) const;
    Q_INVOKABLE int relativeCursorPosition(SceneElement *element, int absolutePosition) const;

    // A stack of cursor (or selection) states held relative to paragraphs, so
    // that a restore after an edit before them finds the same place.
    Q_INVOKABLE void saveCursorState();
    Q_INVOKABLE void restoreCursorState();

    Q_INVOKABLE SceneElement *sceneElementAt(int cursorPosition) const;

    // Where a paragraph's block stands in the document, moved right by the
    // paragraph type's left margin; null for a paragraph without block.
    Q_INVOKABLE QRectF sceneElementBoundingRect(SceneElement *sceneElement) const;

    // Whether a laid-out line exists above (below) the cursor's in this scene.
    Q_INVOKABLE bool canGoUp();
    Q_INVOKABLE bool canGoDown();
    Q_INVOKABLE int lastCursorPosition() const;
    Q_INVOKABLE int cursorPositionAtBlock(int blockNumber) const;
    Q_INVOKABLE int currentBlockPosition() const;

    // Upper- or lower-cases the selection, else the word at the cursor; false
    // when there was no text to change.
    Q_INVOKABLE bool changeTextCase(SceneDocumentBinder::TextCasing casing);

    // Gives the current paragraph the type nextTabFormat names.
    Q_INVOKABLE void tab();
    Q_INVOKABLE void backtab();

    // Dissolves the dual dialogue holding the paragraph, or makes one at it;
    // a refusal is told through toggleDualDialogueFailureReason. The
    // paragraph is the first selected one, else the current one.
    Q_INVOKABLE bool toggleDualDialogue();
    // The same for a given paragraph, wherever the cursor is now: a menu acts
    // on the paragraph it was opened on. A paragraph of another scene is
    // refused with a reason; false without one for null.
    Q_INVOKABLE bool toggleDualDialogueOf(SceneElement *paragraph);
    // Whether the selected paragraphs (else the current one) can take type without breaking
    // a dual dialogue they belong to (Scene::typeChangeKeepsDualDialogues).
    Q_INVOKABLE bool canChangeParagraphType(int type) const;
    // Return's part at the end of a dual dialogue: when the cursor stands in its last
    // paragraph and that holds nothing (a parenthetical's brackets at most), the paragraph
    // becomes an empty action line after the pair, as one undo step; the writer leaves the
    // pair as a speech ends elsewhere. False, changing nothing, anywhere else.
    Q_INVOKABLE bool leaveDualDialogue();
    // The area a dual dialogue's paragraphs take in the document; null for
    // another scene's or while the document is rebuilt.
    Q_INVOKABLE QRectF evalCurrentDualDialogueRect() const;
    Q_INVOKABLE QRectF evalDualDialogueRect(SceneDualDialogue *dd) const;

    // Commands on the misspelled word at a position; correct words are left alone.
    Q_INVOKABLE QStringList spellingSuggestionsForWordAt(int position) const;
    Q_INVOKABLE void replaceWordAt(int position, const QString &with);
    Q_INVOKABLE void replaceWordUnderCursor(const QString &with);
    Q_INVOKABLE void addWordAtPositionToDictionary(int position);
    Q_INVOKABLE void addWordUnderCursorToDictionary();
    Q_INVOKABLE void addWordAtPositionToIgnoreList(int position);
    Q_INVOKABLE void addWordUnderCursorToIgnoreList();

    // Puts [fromPosition, toPosition) on the clipboard as "quelda/scene" JSON
    // and as Fountain text.
    Q_INVOKABLE void copy(int fromPosition, int toPosition);
    // Pastes the clipboard at fromPosition (the cursor when negative) keeping paragraph types,
    // in place of the text up to toPosition when that lies past it; the cursor position after
    // the pasted text, or -1 when the clipboard held no scene paragraphs and a plain paste
    // should follow (nothing replaced then).
    Q_INVOKABLE int paste(int fromPosition = -1, int toPosition = -1);
    // The most one paste takes: bytes of the clipboard's content (its scene data, else its
    // text as UTF-8), and its lines (or scene paragraphs), blank ones too, each of which may
    // become a paragraph. A paste that passes them, or that would take the screenplay or the
    // scene past what it may hold (ScreenplayBudget), is refused with a notice before anything
    // changes; one into a screenplay or scene already past a limit only when it grows it.
    static constexpr qint64 maximumPasteSize = ScreenplayBudget::maximumTextSize;
    static constexpr qsizetype maximumPasteLines = ScreenplayBudget::maximumParagraphCount;
    // Whether the clipboard holds so much that a paste takes the editor a noticeable time
    // (about half a second or more), so that the writer is told to wait.
    Q_INVOKABLE bool isPasteLong() const;
    // How far a paste of many paragraphs has come. While it runs the window goes on being
    // painted (user input left aside); a short paste reports nothing.
    Q_PROPERTY(ProgressReport *pasteProgress READ pasteProgress CONSTANT)
    ProgressReport *pasteProgress() const { return m_pasteProgress; }

    // Writes scene into document as a binder lays it out in an editor without the focus: the
    // document font, block and character formats, the writer's own text formats and the
    // bottom margin. Nothing is bound or tracked, so the document only tells how the scene
    // is laid out before any editor exists. Dual dialogues stand one paragraph after
    // another, and language fonts are left out.
    static void writeSceneLayout(
        QTextDocument *document, Scene *scene, ScreenplayFormat *format, qreal bottomMargin);

    // QQmlParserStatus
    void classBegin() override { }
    void componentComplete() override;

public slots:
    void onSpellCheckUpdated();

signals:
    void screenplayFormatChanged();
    void sceneChanged();
    void screenplayElementChanged();
    void textDocumentChanged();
    void spellCheckEnabledChanged();
    void liveSpellCheckEnabledChanged();
    void autoCapitalizeSentencesChanged();
    void autoCapitalizeExceptionsChanged();
    void autoPolishParagraphsChanged();
    void textWidthChanged();
    void bottomMarginChanged();
    void cursorPositionChanged();
    void selectionStartPositionChanged();
    void selectionEndPositionChanged();
    void applyTextFormatChanged();
    void characterNamesChanged();
    void transitionsChanged();
    void shotsChanged();
    void forceSyncDocumentChanged();
    void applyLanguageFontsChanged();
    void renderDualDialoguesChanged();
    void applyFormattingEvenInTransactionChanged();
    void currentElementChanged();
    void currentDualDialogueChanged();
    void currentElementCursorPositionChanged();
    void currentFontChanged();
    void documentLoadCountChanged();
    void selectedTextChanged();
    void selectedBlockCountChanged();
    void selectedElementsChanged();
    void hyperlinkUnderCursorStartPositionChanged();
    void hyperlinkUnderCursorEndPositionChanged();
    void wordUnderCursorIsMisspelledChanged();
    void spellingSuggestionsChanged();
    void nextTabFormatChanged();
    void canToggleDualDialogueChanged();
    void autoCompleteHintsChanged();
    void autoCompleteHintsForChanged();
    void completionPrefixChanged();
    void completionModeChanged();
    void toggleDualDialogueFailureReason(const QString &reason);

    // Asks the editor to move its cursor (negative: to the end of the text)
    // or to select a range.
    void requestCursorPosition(int position);
    void requestSelection(int start, int end);

    void documentInitialized();
    void spellingMistakesDetected();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void highlightBlock(const QString &text) override;

private:
    friend class SceneDocumentBlockUserData;
    friend class ForceCursorPositionHack;

    void resetScreenplayFormat();
    void resetScene();
    void resetScreenplayElement();
    void resetTextDocument();
    void connectToScreenplay();
    void disconnectFromScreenplay();

    // Building (scenedocumentbinder.cpp).
    void initializeDocument();
    void initializeDocumentLater();
    QList<QTextBlock> paragraphBlocks() const;
    bool isFormatInTransaction() const;
    void activateCurrentLanguage();
    // The language typed in now (QLocale::Language) and its script.
    int activeLanguageCode() const;
    QChar::Script activeLanguageScript() const;
    void runQueuedBlockFormats();
    // Highlights the blocks from one block number up to another (exclusive) with one layout
    // of them.
    void rehighlightBlocks(int from, int to);
    // Sets the root frame's bottom margin when a change of it is due.
    void applyBottomMargin();
    // A pass over every block, made a part at a time.
    void rehighlightAllLater();
    void runRehighlightPass();
    // Whether a paste reports its progress, and tells how far it has come.
    bool isPasteStepwise() const;
    void notePasteProgress(qreal value);
    // Makes the colours again for the scheme in force; the text stays as it is.
    void recolor();
    // The scene before this one in the screenplay, for the continuation of its last speaker.
    Scene *previousScene() const;

    // Synchronisation (scenedocumentbindersync.cpp).
    void rehighlightBlockLater(const QTextBlock &block);
    void rehighlightLater();
    void runQueuedRehighlights();
    void onContentsChange(int position, int charsRemoved, int charsAdded);
    void adoptTypedBlocks(int position, int charsAdded);
    void syncSceneFromDocument(int blockCount = -1);
    void onSceneElementChanged(SceneElement *element, Scene::SceneElementChangeType type);
    void onSceneElementRowsChanged();
    void onSceneReset(int cursorPosition, SceneElement *inElement);
    void onSceneRefreshed();
    void onTextFormatChanged(const QList<int> &properties);
    bool reformatBlock(const QTextBlock &block, SceneElement *element);
    void insertParagraphBlock(QTextCursor &cursor, SceneElement *element);
    // Tells the document's other listeners of a rebuild made with its signals blocked: the
    // whole text, charactersBefore long, was replaced.
    void announceRebuild(int charactersBefore);
    // Merges a paragraph's character-format ranges into its block, clipped to the block.
    static void mergeTextFormats(
        const QTextBlock &block, const QList<QTextLayout::FormatRange> &ranges);

    // Pastes two or more paragraphs at position as one undo step: the scene gets them in
    // one change and the document is built again once. The position after the pasted text.
    int pasteParagraphs(const QList<PasteRecord> &records, int position);

    // Cursor (scenedocumentbindercursor.cpp).
    void updateCursorState(int position);
    // The selection cut at block boundaries, each part up to its block's end.
    QList<BlockRange> selectionBlockRanges() const;
    void setCurrentElement(SceneElement *element);
    void setCurrentDualDialogue(SceneDualDialogue *dualDialogue);
    void evaluateCurrentDualDialogue();
    QTextBlock blockForElement(SceneElement *element) const;
    SceneElement *elementAtPosition(int position) const;
    void requestCursorPositionLater(int position);

    // Spelling at a position (scenedocumentbindercommands.cpp).
    WordCursor wordCursorAt(int position) const;
    QStringList spellingSuggestionsOf(const WordCursor &word) const;
    void setSpellingSuggestions(const QStringList &value);
    void setWordUnderCursorIsMisspelled(bool value);
    void replaceWord(const WordCursor &word, const QString &with);
    // After the word was accepted (dictionary, ignore list): no longer marked at the cursor,
    // and its paragraph checked again.
    void checkWordAgain(const WordCursor &word);

    // Block tasks (scenedocumentblockuserdata.cpp).
    void polishAllLater();
    // Queues the tasks (SceneDocumentBlockUserData::Task) that the binder allows on every
    // paragraph block.
    void queueTasksForAll(const QList<int> &tasks);
    void runAllPendingTasks();

    // Whether the cursor could move so in the laid-out document (queries).
    bool canMoveCursor(QTextCursor::MoveOperation operation) const;

    // Completion (scenedocumentbindercompletion.cpp).
    void evaluateAutoCompleteHints();
    void setAutoCompleteHints(const QStringList &hints, const QStringList &priorityHints);
    void clearCompletionPrefix();

    struct SavedCursor
    {
        QPointer<SceneElement> element;
        int relativePosition = 0;
    };
    struct SavedSelection
    {
        QPointer<SceneElement> startElement;
        int startRelative = 0;
        QPointer<SceneElement> endElement;
        int endRelative = 0;
    };

    QObjectProperty<ScreenplayFormat> m_screenplayFormat { this, "screenplayFormat" };
    QObjectProperty<Scene> m_scene { this, "scene" };
    QObjectProperty<ScreenplayElement> m_screenplayElement { this, "screenplayElement" };
    QObjectProperty<QQuickTextDocument> m_textDocument { this, "textDocument" };

    bool m_spellCheckEnabled = true;
    bool m_liveSpellCheckEnabled = true;
    bool m_autoCapitalizeSentences = true;
    bool m_autoPolishParagraphs = true;
    bool m_applyTextFormat = false;
    bool m_forceSyncDocument = false;
    bool m_applyLanguageFonts = false;
    bool m_renderDualDialogues = true;
    bool m_applyFormattingEvenInTransaction = false;
    QStringList m_autoCapitalizeExceptions;
    QStringList m_characterNames;
    QStringList m_transitions;
    QStringList m_shots;
    qreal m_textWidth = 0;
    qreal m_bottomMargin = 10.0;
    bool m_bottomMarginDue = false;
    int m_cursorPosition = -1;
    int m_previousCursorPosition = -1;
    int m_selectionStartPosition = -1;
    int m_selectionEndPosition = -1;
    int m_documentLoadCount = 0;

    TextFormat *m_textFormat = nullptr;
    ProgressReport *m_pasteProgress = nullptr;
    SceneElement *m_currentElement = nullptr;
    SceneDualDialogue *m_currentDualDialogue = nullptr;
    QMetaObject::Connection m_screenplayConnection;

    bool m_acceptTextFormatChanges = true;
    bool m_applyNextCharFormat = false;
    bool m_initializingDocument = false;
    bool m_pasteInProgress = false;
    bool m_sceneElementTaskRunning = false;
    bool m_sceneSyncInProgress = false;
    bool m_sceneResetInProgress = false;
    bool m_rehighlightingAll = false;
    bool m_applyingBlockFormats = false;

    QList<SavedCursor> m_savedCursorPositions;
    // Where the cursor stood when the editor gave up the focus (cursorPosition went to -1):
    // saveCursorState keeps it while there is no cursor.
    SavedCursor m_cursorBeforeFocusLoss;
    QList<SavedSelection> m_savedSelections;

    ExecLaterTimer m_applyBlockFormatTimer;
    ExecLaterTimer m_initializeDocumentTimer {
        QStringLiteral("SceneDocumentBinder.m_initializeDocumentTimer")
    };
    ExecLaterTimer m_rehighlightTimer { QStringLiteral("SceneDocumentBinder.m_rehighlightTimer") };
    ExecLaterTimer m_sceneElementTaskTimer {
        QStringLiteral("SceneDocumentBinder.m_sceneElementTaskTimer")
    };

    bool m_wordUnderCursorIsMisspelled = false;
    QStringList m_spellingSuggestions;

    QStringList m_autoCompleteHints;
    QStringList m_priorityAutoCompleteHints;
    SceneElement::Type m_autoCompleteHintsFor = SceneElement::Action;
    QString m_completionPrefix;
    int m_completionPrefixStart = -1;
    int m_completionPrefixEnd = -1;
    CompletionMode m_completionMode = NoCompletionMode;

    QTextCharFormat m_nextCharFormat;
    QList<QTextBlock> m_blockFormatQueue;
    QList<QTextBlock> m_rehighlightQueue;
    // The block number a highlight pass over the document goes on from, or -1 without one.
    int m_rehighlightPassFrom = -1;
    QList<int> m_tabHistory;
};
