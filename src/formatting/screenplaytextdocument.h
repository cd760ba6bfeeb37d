#pragma once

#include "core/execlatertimer.h"
#include "core/qobjectproperty.h"
#include "core/steadyclock.h"
#include "formatting/pagewalk.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMarginsF>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSizeF>
#include <QQmlParserStatus>
#include <QStringList>
#include <QTextBlock>
#include <QTime>
#include <QtQml/qqmlregistration.h>

class AbstractScreenplayTextDocumentInjectionInterface;
class ProgressReport;
class QTextCursor;
class QTextDocument;
class Scene;
class SceneElement;
class Screenplay;
class ScreenplayElement;
class ScreenplayFormat;
Q_MOC_INCLUDE(<QTextDocument>)
Q_MOC_INCLUDE("formatting/screenplayformat.h")
Q_MOC_INCLUDE("model/screenplay/screenplay.h")
Q_MOC_INCLUDE("model/screenplay/screenplayelement.h")

// The print layout of a whole screenplay: lays the screenplay out into a
// QTextDocument with the paper size, margins and paragraph formats of a
// ScreenplayFormat, for printing, PDF and ODT export, reports and page and time
// measures. Exporters and reports set the options, point it at their own
// document, set themselves as injection, switch sync off and call syncNow
// once. From QML it can stay synchronised with a live screenplay: structural
// changes rebuild the document 50 ms after the last one, scene edits refresh
// that scene's frame 100 ms after the last one.
//
// Layout: a first paragraph of no height (or the title page object), then per
// screenplay element an episode or act heading paragraph or the paragraphs of
// its scene, one after the other as the paginator writes them, so that both
// break pages alike. Every paragraph of a scene carries block data that names
// its screenplay element (ScreenplaySceneBlockData).
//
// Owns the text document it makes for itself and a format it makes when a
// load finds none; a document, screenplay, format or injection given from
// outside is only referenced and clears itself when destroyed. GUI thread only.
class ScreenplayTextDocument : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_CLASSINFO("useSingleFont_FieldGroup", "Options")
    Q_CLASSINFO("useSingleFont_FieldLabel",
        "Use a single font, instead of separate ones for each language.")
    Q_CLASSINFO("useSingleFont_FieldEditor", "CheckBox")

public:
    enum Purpose { ForDisplay = 0, ForPrinting = 1 };
    Q_ENUM(Purpose)

    explicit ScreenplayTextDocument(QObject *parent = nullptr);
    ~ScreenplayTextDocument() override;

    Q_PROPERTY(QTextDocument *textDocument READ textDocument WRITE setTextDocument RESET
            resetTextDocument NOTIFY textDocumentChanged)
    void setTextDocument(QTextDocument *document);
    QTextDocument *textDocument() const { return m_textDocument; }
    void resetTextDocument();

    Q_PROPERTY(Screenplay *screenplay READ screenplay WRITE setScreenplay RESET resetScreenplay
            NOTIFY screenplayChanged)
    void setScreenplay(Screenplay *screenplay);
    Screenplay *screenplay() const { return m_screenplay; }
    void resetScreenplay();

    Q_PROPERTY(ScreenplayFormat *formatting READ formatting WRITE setFormatting RESET
            resetFormatting NOTIFY formattingChanged)
    void setFormatting(ScreenplayFormat *formatting);
    ScreenplayFormat *formatting() const { return m_formatting; }
    void resetFormatting();

    Q_PROPERTY(bool titlePage READ hasTitlePage WRITE setTitlePage NOTIFY titlePageChanged)
    void setTitlePage(bool value);
    bool hasTitlePage() const { return m_titlePage; }

    Q_PROPERTY(bool includeLoglineInTitlePage READ isIncludeLoglineInTitlePage WRITE
            setIncludeLoglineInTitlePage NOTIFY includeLoglineInTitlePageChanged)
    void setIncludeLoglineInTitlePage(bool value);
    bool isIncludeLoglineInTitlePage() const { return m_includeLoglineInTitlePage; }

    Q_PROPERTY(
        bool sceneNumbers READ hasSceneNumbers WRITE setSceneNumbers NOTIFY sceneNumbersChanged)
    void setSceneNumbers(bool value);
    bool hasSceneNumbers() const { return m_sceneNumbers; }

    Q_PROPERTY(bool sceneIcons READ hasSceneIcons WRITE setSceneIcons NOTIFY sceneIconsChanged)
    void setSceneIcons(bool value);
    bool hasSceneIcons() const { return m_sceneIcons; }

    Q_PROPERTY(bool sceneColors READ hasSceneColors WRITE setSceneColors NOTIFY sceneColorsChanged)
    void setSceneColors(bool value);
    bool hasSceneColors() const { return m_sceneColors; }

    Q_PROPERTY(bool syncEnabled READ isSyncEnabled WRITE setSyncEnabled NOTIFY syncEnabledChanged)
    void setSyncEnabled(bool value);
    bool isSyncEnabled() const { return m_syncEnabled; }

    Q_PROPERTY(bool listSceneCharacters READ isListSceneCharacters WRITE setListSceneCharacters
            NOTIFY listSceneCharactersChanged)
    void setListSceneCharacters(bool value);
    bool isListSceneCharacters() const { return m_listSceneCharacters; }

    Q_PROPERTY(QStringList highlightDialoguesOf READ highlightDialoguesOf WRITE
            setHighlightDialoguesOf NOTIFY highlightDialoguesOfChanged)
    void setHighlightDialoguesOf(const QStringList &value);
    QStringList highlightDialoguesOf() const { return m_highlightDialoguesOf; }

    Q_PROPERTY(bool includeSceneSynopsis READ isIncludeSceneSynopsis WRITE setIncludeSceneSynopsis
            NOTIFY includeSceneSynopsisChanged)
    void setIncludeSceneSynopsis(bool value);
    bool isIncludeSceneSynopsis() const { return m_includeSceneSynopsis; }

    Q_PROPERTY(bool includeSceneFeaturedImage READ isIncludeSceneFeaturedImage WRITE
            setIncludeSceneFeaturedImage NOTIFY includeSceneFeaturedImageChanged)
    void setIncludeSceneFeaturedImage(bool value);
    bool isIncludeSceneFeaturedImage() const { return m_includeSceneFeaturedImage; }

    // Takes effect at the next load.
    Q_PROPERTY(bool includeSceneComments READ isIncludeSceneComments WRITE setIncludeSceneComments
            NOTIFY includeSceneCommentsChanged)
    void setIncludeSceneComments(bool value);
    bool isIncludeSceneComments() const { return m_includeSceneComments; }

    // Takes effect at the next load.
    Q_PROPERTY(Purpose purpose READ purpose WRITE setPurpose NOTIFY purposeChanged)
    void setPurpose(Purpose value);
    Purpose purpose() const { return m_purpose; }

    Q_PROPERTY(bool printEachSceneOnANewPage READ isPrintEachSceneOnANewPage WRITE
            setPrintEachSceneOnANewPage NOTIFY printEachSceneOnANewPageChanged)
    void setPrintEachSceneOnANewPage(bool value);
    bool isPrintEachSceneOnANewPage() const { return m_printEachSceneOnANewPage; }

    Q_PROPERTY(bool printEachActOnANewPage READ isPrintEachActOnANewPage WRITE
            setPrintEachActOnANewPage NOTIFY printEachActOnANewPageChanged)
    void setPrintEachActOnANewPage(bool value);
    bool isPrintEachActOnANewPage() const { return m_printEachActOnANewPage; }

    // Takes effect at the next load.
    Q_PROPERTY(bool includeActBreaks READ isIncludeActBreaks WRITE setIncludeActBreaks NOTIFY
            includeActBreaksChanged)
    void setIncludeActBreaks(bool value);
    bool isIncludeActBreaks() const { return m_includeActBreaks; }

    Q_PROPERTY(bool titlePageIsCentered READ isTitlePageIsCentered WRITE setTitlePageIsCentered
            NOTIFY titlePageIsCenteredChanged)
    void setTitlePageIsCentered(bool value);
    bool isTitlePageIsCentered() const { return m_titlePageIsCentered; }

    Q_PROPERTY(bool includeMoreAndContdMarkers READ isIncludeMoreAndContdMarkers WRITE
            setIncludeMoreAndContdMarkers NOTIFY includeMoreAndContdMarkersChanged)
    void setIncludeMoreAndContdMarkers(bool value);
    bool isIncludeMoreAndContdMarkers() const { return m_includeMoreAndContdMarkers; }

    Q_PROPERTY(
        bool useSingleFont READ isUseSingleFont WRITE setUseSingleFont NOTIFY useSingleFontChanged)
    void setUseSingleFont(bool value);
    bool isUseSingleFont() const { return m_useSingleFont; }

    // True while the text document is being changed.
    Q_PROPERTY(bool updating READ isUpdating NOTIFY updatingChanged)
    bool isUpdating() const { return m_updating; }

    Q_PROPERTY(int pageCount READ pageCount NOTIFY pageCountChanged)
    int pageCount() const { return m_pageCount; }

    Q_PROPERTY(int currentPage READ currentPage NOTIFY currentPageChanged)
    int currentPage() const { return m_currentPage; }

    Q_PROPERTY(qreal currentPosition READ currentPosition NOTIFY currentPositionChanged)
    qreal currentPosition() const { return m_currentPosition; }

    // Screen time of one page; secondsPerPage is clamped to 15..300.
    Q_PROPERTY(
        int secondsPerPage READ secondsPerPage WRITE setSecondsPerPage NOTIFY timePerPageChanged)
    void setSecondsPerPage(int value);
    int secondsPerPage() const;

    Q_PROPERTY(QTime timePerPage READ timePerPage WRITE setTimePerPage NOTIFY timePerPageChanged)
    void setTimePerPage(const QTime &value);
    QTime timePerPage() const { return m_timePerPage; }

    Q_PROPERTY(QString timePerPageAsString READ timePerPageAsString NOTIFY timePerPageChanged)
    QString timePerPageAsString() const { return timeToString(m_timePerPage); }

    Q_PROPERTY(QTime totalTime READ totalTime NOTIFY totalTimeChanged)
    QTime totalTime() const { return m_totalTime; }

    Q_PROPERTY(QString totalTimeAsString READ totalTimeAsString NOTIFY totalTimeChanged)
    QString totalTimeAsString() const { return timeToString(m_totalTime); }

    Q_PROPERTY(QTime currentTime READ currentTime NOTIFY currentTimeChanged)
    QTime currentTime() const { return m_currentTime; }

    Q_PROPERTY(QString currentTimeAsString READ currentTimeAsString NOTIFY currentTimeChanged)
    QString currentTimeAsString() const { return timeToString(m_currentTime); }

    // An object implementing AbstractScreenplayTextDocumentInjectionInterface;
    // any other object is ignored.
    Q_PROPERTY(QObject *injection READ injection WRITE setInjection RESET resetInjection NOTIFY
            injectionChanged)
    void setInjection(QObject *object);
    QObject *injection() const { return m_injection; }
    void resetInjection();

    // (first position, last position) of each page.
    QList<QPair<int, int>> pageBoundaries() const { return m_pageBoundaries; }

    Q_INVOKABLE void print(QObject *printerObject);
    Q_INVOKABLE QTime lengthInTime(ScreenplayElement *from, ScreenplayElement *to) const;
    Q_INVOKABLE QString lengthInTimeAsString(ScreenplayElement *from, ScreenplayElement *to) const;
    Q_INVOKABLE qreal lengthInPixels(ScreenplayElement *from, ScreenplayElement *to) const;
    Q_INVOKABLE qreal lengthInPages(ScreenplayElement *from, ScreenplayElement *to) const;
    Q_INVOKABLE void superImposeStructure(const QJsonObject &model);

    // Empties the document at once; with sync on, rebuilds it 50 ms after the
    // last request. The next load runs even when nothing changed meanwhile.
    Q_INVOKABLE void reload();

    // Lays the screenplay out at once; progress (may be null) follows it.
    void syncNow(ProgressReport *progress = nullptr);

    // The clock that the pause in typing is measured on.
    void setClock(SteadyClock::Source source) { m_clock.setSource(std::move(source)); }

    // Point size of a report heading by level: 22, 20, 18, 16, 14 for levels
    // 0 or less, 1, 2, 3, 4 or more.
    static int headingFontPointSize(int level);

    // "00:00" for a zero time, else "m:ss" within the first hour, "H:mm:ss"
    // after it.
    static QString timeToString(const QTime &time);

    // The paragraphs that show a screenplay element's scene, in the order
    // written: its first and its last block (the blocks between are the
    // scene's). Both invalid when the element shows no written scene.
    struct SceneBlocks
    {
        QTextBlock first;
        QTextBlock last;
        bool isValid() const { return first.isValid() && last.isValid(); }
    };
    SceneBlocks findSceneBlocks(ScreenplayElement *element) const;

    // QQmlParserStatus
    void classBegin() override;
    void componentComplete() override;

signals:
    void textDocumentChanged();
    void screenplayChanged();
    void formattingChanged();
    void titlePageChanged();
    void includeLoglineInTitlePageChanged();
    void sceneNumbersChanged();
    void sceneIconsChanged();
    void sceneColorsChanged();
    void syncEnabledChanged();
    void listSceneCharactersChanged();
    void highlightDialoguesOfChanged();
    void includeSceneSynopsisChanged();
    void includeSceneFeaturedImageChanged();
    void includeSceneCommentsChanged();
    void purposeChanged();
    void printEachSceneOnANewPageChanged();
    void printEachActOnANewPageChanged();
    void includeActBreaksChanged();
    void titlePageIsCenteredChanged();
    void includeMoreAndContdMarkersChanged();
    void useSingleFontChanged();
    void updatingChanged();
    void pageCountChanged();
    void currentPageChanged();
    void currentPositionChanged();
    void timePerPageChanged();
    void totalTimeChanged();
    void currentTimeChanged();
    void injectionChanged();
    void pageBoundariesChanged();
    void updateScheduled();
    void updateStarted();
    void updateFinished();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    // Life cycle and wiring (screenplaytextdocument.cpp).
    void requestReload();
    void beginUpdate();
    void endUpdate();
    bool loadGuardPasses();
    void connectToScreenplaySignals();
    void disconnectFromScreenplaySignals();
    void connectToScreenplayFormatSignals();
    void disconnectFromScreenplayFormatSignals();
    void connectToSceneSignals(Scene *scene);
    void disconnectFromSceneSignals(Scene *scene);
    void repointActiveScene();
    void onActiveSceneDestroyed();
    void onSceneElementChanged(Scene *scene, SceneElement *element, int changeType);
    void onElementMoved(ScreenplayElement *element, int from, int to);
    void onElementOmittedOrIncluded(ScreenplayElement *element, int index);
    void onScreenplayAboutToReset();
    void onScreenplayReset();
    void addToSceneResetList(Scene *scene);
    void processSceneResetList();
    void clearSceneIndex();
    // Writes the scene of an element again where it stands.
    void rewriteScene(ScreenplayElement *element, const SceneBlocks &blocks);
    void replaceTextDocument(QTextDocument *document);
    void loadScreenplayNow();
    void startPageBoundaryTimer();

    // Writing (screenplaytextdocumentwriter.cpp).
    void loadScreenplay();
    // Whether the document was emptied or replaced while a load ran; if so
    // the load's partial text is dropped and the next load made to run.
    bool loadWasInterrupted(int generation, QTextDocument *document);
    void loadScreenplayElement(ScreenplayElement *element, QTextCursor *cursor);
    // Writes an element's scene into the empty paragraph at cursor and the
    // ones it adds after it, and marks them as the element's; the cursor ends
    // in the scene's last paragraph. With pageBreaks the page breaks of the
    // element and the options go on the scene's first or last paragraph.
    void writeScene(ScreenplayElement *element, int row, QTextCursor &cursor, bool pageBreaks);
    // Marks the paragraphs from firstPosition to lastPosition as the scene
    // of element; the first one starts it.
    void registerScene(ScreenplayElement *element, int firstPosition, int lastPosition);
    // Whether a paragraph opens a page of its own: the first of the document
    // or the one after a page break. Such a paragraph has no space above it.
    static bool opensPage(const QTextBlock &block);
    // Gives a scene's first paragraph the space above it that its place asks
    // for: none when it opens a page, else that of its type.
    void updateSceneTopMargin(const QTextBlock &first);
    void insertElement(ScreenplayElement *element, int row);
    void removeElement(ScreenplayElement *element);
    void writeEpisodeHeading(ScreenplayElement *element, int row, QTextCursor &cursor);
    void writeActHeading(
        ScreenplayElement *element, bool pageBreak, bool episodesPresent, QTextCursor &cursor);
    void writeCharactersLine(Scene *scene, QTextCursor &cursor);
    // True when an image or a box was written.
    bool writeFeaturedImage(Scene *scene, QTextCursor &cursor);
    bool writeSynopsis(Scene *scene, QTextCursor &cursor, bool written);
    void writeComments(Scene *scene, QTextCursor &cursor);
    void writeDualDialogueColumn(ScreenplayElement *element,
        const QList<SceneElement *> &paragraphs, QTextCursor &cellCursor,
        QTextCursor &writerCursor);
    void insertText(QTextCursor &cursor, const QString &text, SceneElement *element = nullptr);
    // format laid out without the shaper, or null when its fonts need the shaper.
    const QTextCharFormat *unshapedFormat(const QTextCharFormat &format);
    AbstractScreenplayTextDocumentInjectionInterface *injectionInterface() const;

    // Pages, lengths and printing (screenplaytextdocumentpages.cpp).
    void evaluatePageBoundaries(bool updateCurrentPage);
    void evaluateCurrentPage();
    void setCurrentPageAndPosition(int page, qreal position);
    void setPageCountAndTotalTime(int pageCount, const QTime &totalTime);
    bool inPaginationRange(
        ScreenplayElement *from, ScreenplayElement *to, int *fromRow, int *toRow) const;
    qreal scenePixelLength(const SceneBlocks &blocks) const;
    // Sets the default font and page geometry, leaving a document that has
    // them already untouched (each change lays the whole document out again).
    void applyPageLayout();

    // Page-break markers (screenplaytextdocumentmarkers.cpp). The pass runs
    // along with the load: each page is decided once the text written runs
    // a page beyond it.
    struct MarkerPass
    {
        bool active = false;
        int page = 0; // the next page to decide
        PageWalk walk { nullptr };
        int charsPerLine = 1;
        QSizeF paper;
        QMarginsF margins;
    };
    // False when no markers are to be added.
    bool beginMoreAndContdMarkers(MarkerPass &pass);
    // Decides the pages that the text written so far settles; with complete
    // set, every page that is left.
    void continueMoreAndContdMarkers(MarkerPass &pass, bool complete);
    void insertMoreAndContdMarkers(const QTextBlock &block);
    void pushToNextPage(const QTextBlock &block);
    // What the paragraph that ends a page needs: nothing, a push to the next
    // page or a split with markers.
    void decideAtPageEnd(const QTextBlock &block, int pageEnd, int charsPerLine);
    // Splits the dialogue paragraph running over the page that ends at
    // pagePosition.
    void splitDialogue(const QTextBlock &block, int pagePosition, int charsPerLine);

    // Paragraph-level updates (screenplaytextdocumentparagraphs.cpp).
    enum ParagraphChange { ReformatParagraph = 1, RewriteParagraph = 2 };
    struct DueParagraph
    {
        QPointer<SceneElement> element;
        int changes = 0; // ParagraphChange flags
    };
    // How long a display layout waits after a keystroke, in milliseconds.
    static constexpr int TypingPause = 500;
    void markParagraphDue(SceneElement *element, int change);
    void scheduleParagraphUpdates();
    void forgetParagraphUpdates();
    // Writes the paragraphs that are due, and the one being typed in once
    // the typing has paused.
    void writeParagraphUpdates();
    // Gives a paragraph the formats of its element's type; with replaceText
    // its text becomes text (plain, without format ranges).
    bool formatBlock(
        const QTextBlock &block, const QString &text = QString(), bool replaceText = false);
    bool refreshSceneInPlace(ScreenplayElement *element);
    // The paragraph of a scene's element at index among a scene's blocks: the
    // index-th of them that shows a scene paragraph, when it shows element
    // and no other of them does. Invalid otherwise.
    QTextBlock paragraphBlock(const SceneBlocks &blocks, SceneElement *element, int index) const;
    // The heading line of a scene in a display layout.
    QString displayHeadingText(ScreenplayElement *element) const;

    QObjectProperty<QTextDocument> m_textDocument { this, "textDocument" };
    QObjectProperty<Screenplay> m_screenplay { this, "screenplay" };
    QObjectProperty<ScreenplayFormat> m_formatting { this, "formatting" };
    QObjectProperty<QObject> m_injection { this, "injection" };
    QPointer<Scene> m_activeScene;

    bool m_titlePage = false;
    bool m_includeLoglineInTitlePage = false;
    bool m_sceneNumbers = true;
    bool m_sceneIcons = true;
    bool m_sceneColors = false;
    bool m_syncEnabled = true;
    bool m_listSceneCharacters = false;
    bool m_includeSceneSynopsis = false;
    bool m_includeSceneFeaturedImage = false;
    bool m_includeSceneComments = false;
    bool m_printEachSceneOnANewPage = false;
    bool m_printEachActOnANewPage = false;
    bool m_includeActBreaks = false;
    bool m_titlePageIsCentered = true;
    bool m_includeMoreAndContdMarkers = true;
    bool m_useSingleFont = true;
    bool m_updating = false;
    // Set while a load writes again a document found to hold right-to-left text.
    bool m_paragraphsOwnDirection = false;
    Purpose m_purpose = ForDisplay;
    QStringList m_highlightDialoguesOf;
    // While a whole load writes the scenes: the paragraph formats made so far, by type and
    // alignment, as a load writes thousands of paragraphs of a few formats.
    bool m_keepParagraphFormats = false;
    QHash<qint64, QPair<QTextBlockFormat, QTextCharFormat>> m_paragraphFormats;
    // Since the last load: the formats printed ASCII text was written in, each with its
    // unshaped form when its fonts allow one.
    struct UnshapedFormat
    {
        QTextCharFormat format;
        QTextCharFormat unshaped;
        bool allowed = false;
    };
    QList<UnshapedFormat> m_unshapedFormats;

    int m_pageCount = 0;
    int m_currentPage = 0;
    qreal m_currentPosition = 0;
    QTime m_timePerPage = QTime(0, 1, 0);
    QTime m_totalTime = QTime(0, 0, 0);
    QTime m_currentTime = QTime(0, 0, 0);

    // What the last load laid out: the objects and their modification counters.
    QPointer<Screenplay> m_loadedScreenplay;
    int m_loadedScreenplayCounter = 0;
    QPointer<ScreenplayFormat> m_loadedFormatting;
    int m_loadedFormattingCounter = 0;
    // Set by every reload request: the next load runs even without changes.
    bool m_forceNextLoad = true;
    // Counts the times the document was emptied or replaced from outside a
    // load; a load that sees it change gives up and leaves nothing behind.
    int m_documentGeneration = 0;

    bool m_componentComplete = true;
    bool m_screenplayIsBeingReset = false;
    bool m_screenplaySignalsConnected = false;
    bool m_formattingSignalsConnected = false;
    bool m_updateScheduledAnnounced = false;
    QList<QPointer<Scene>> m_sceneResetList;
    // The first paragraph of every written scene, by screenplay element.
    QHash<ScreenplayElement *, QTextBlock> m_sceneStarts;
    QList<QPair<int, int>> m_pageBoundaries;
    ProgressReport *m_progressReport = nullptr;
    QList<QMetaObject::Connection> m_screenplayConnections;
    QList<QMetaObject::Connection> m_formattingConnections;
    QHash<Scene *, QList<QMetaObject::Connection>> m_sceneConnections;
    QMetaObject::Connection m_screenplayDeleteConnection;
    QList<QMetaObject::Connection> m_activeSceneConnections;

    ExecLaterTimer m_reloadTimer;
    ExecLaterTimer m_sceneResetTimer;
    // Paragraph changes not written yet, in the order they came, and where
    // each element stands in that list.
    QList<DueParagraph> m_dueParagraphs;
    QHash<SceneElement *, int> m_dueParagraphIndex;
    QPointer<SceneElement> m_typingParagraph;
    SteadyClock m_clock;
    qint64 m_typedAt = 0; // on m_clock
    ExecLaterTimer m_paragraphTimer;
    ExecLaterTimer m_pageBoundaryTimer;
};
