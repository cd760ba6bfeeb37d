// Binding a scene to a text document and building the document from it.

#include "editing/scenedocumentbinder.h"

#include "core/colorscheme.h"
#include "core/fuzzycompare.h"
#include "core/progressreport.h"
#include "editing/scenedocumentbinder_p.h"
#include "editing/scenedocumentblockuserdata.h"
#include "editing/spellcheckservice.h"
#include "editing/textformat.h"
#include "formatting/sceneelementformat.h"
#include "formatting/screenplayformat.h"
#include "formatting/screenplaypagelayout.h"
#include "languages/languageengine.h"
#include "languages/supportedlanguages.h"
#include "model/screenplay/scenedualdialogue.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"

#include <QScopedValueRollback>
#include <QSet>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QTimer>
#include <QTimerEvent>

SceneDocumentBinder::SceneDocumentBinder(QObject *parent)
    : QSyntaxHighlighter(parent)
    , m_textFormat(new TextFormat(this))
    , m_pasteProgress(new ProgressReport(this))
{
    connect(m_textFormat, &TextFormat::formatChanged, this,
        &SceneDocumentBinder::onTextFormatChanged);
    connect(this, &SceneDocumentBinder::currentElementChanged, this,
        &SceneDocumentBinder::nextTabFormatChanged);
    connect(this, &SceneDocumentBinder::currentElementChanged, this,
        &SceneDocumentBinder::activateCurrentLanguage);
    connect(m_textFormat, &TextFormat::formatChanged, this,
        &SceneDocumentBinder::activateCurrentLanguage);
    connect(this, &SceneDocumentBinder::selectionStartPositionChanged, this,
        &SceneDocumentBinder::selectedElementsChanged);
    connect(this, &SceneDocumentBinder::selectionEndPositionChanged, this,
        &SceneDocumentBinder::selectedElementsChanged);
    if (LanguageEngine *engine = LanguageEngine::instance())
        connect(engine, &LanguageEngine::scriptFontFamilyChanged, this,
            &SceneDocumentBinder::refresh);
    if (ColorSchemeNotifier *notifier = ColorSchemeNotifier::instance())
        connect(notifier, &ColorSchemeNotifier::colorSchemeChanged, this,
            &SceneDocumentBinder::recolor);
    connect(this, &SceneDocumentBinder::currentElementChanged, this,
        &SceneDocumentBinder::canToggleDualDialogueChanged);
    connect(this, &SceneDocumentBinder::currentDualDialogueChanged, this,
        &SceneDocumentBinder::canToggleDualDialogueChanged);
    connect(this, &SceneDocumentBinder::currentElementChanged, this,
        &SceneDocumentBinder::currentElementCursorPositionChanged);
    connect(this, &SceneDocumentBinder::cursorPositionChanged, this,
        &SceneDocumentBinder::currentElementCursorPositionChanged);
    connect(this, &SceneDocumentBinder::cursorPositionChanged, this, [this] {
        if (m_cursorPosition < 0) {
            m_savedCursorPositions.clear();
            m_savedSelections.clear();
        }
    });
}

SceneDocumentBinder::~SceneDocumentBinder()
{
    // The highlighter's own destructor clears its formats, which the document
    // reports as a change: by then this object would be half destroyed.
    if (QTextDocument *doc = document()) {
        disconnect(doc, nullptr, this, nullptr);
        doc->setUndoRedoEnabled(true);
    }
    setDocument(nullptr);
}

void SceneDocumentBinder::componentComplete()
{
    m_initializeDocumentTimer.stop();
    initializeDocument();
}

// Binding

void SceneDocumentBinder::setScreenplayFormat(ScreenplayFormat *value)
{
    if (m_screenplayFormat == value)
        return;
    if (ScreenplayFormat *old = m_screenplayFormat)
        disconnect(old, nullptr, this, nullptr);
    m_screenplayFormat = value;
    if (value != nullptr) {
        connect(value, &ScreenplayFormat::formatChanged, this, &SceneDocumentBinder::refresh);
        connect(value, &ScreenplayFormat::inTransactionChanged, this,
            &SceneDocumentBinder::rehighlightLater);
        const qreal width = value->pageLayout()->contentWidth();
        if (qFuzzyIsNull(m_textWidth) && !Utils::fuzzyEqual(m_textWidth, width)) {
            m_textWidth = width;
            emit textWidthChanged();
        }
    }
    emit screenplayFormatChanged();
    initializeDocumentLater();
}

void SceneDocumentBinder::resetScreenplayFormat()
{
    m_screenplayFormat = nullptr;
    emit screenplayFormatChanged();
}

void SceneDocumentBinder::setScene(Scene *value)
{
    if (m_scene == value)
        return;
    if (Scene *old = m_scene)
        disconnect(old, nullptr, this, nullptr);
    m_scene = value;
    if (value != nullptr) {
        connect(value, &Scene::sceneElementChanged, this,
            &SceneDocumentBinder::onSceneElementChanged, Qt::UniqueConnection);
        connect(value, &Scene::sceneReset, this, &SceneDocumentBinder::onSceneReset);
        connect(value, &Scene::sceneRefreshed, this, &SceneDocumentBinder::onSceneRefreshed);
        connect(value, &Scene::rowsInserted, this,
            &SceneDocumentBinder::onSceneElementRowsChanged);
        connect(value, &Scene::rowsRemoved, this,
            &SceneDocumentBinder::onSceneElementRowsChanged);
    }
    emit sceneChanged();
    initializeDocumentLater();
}

void SceneDocumentBinder::resetScene()
{
    m_scene = nullptr;
    emit sceneChanged();
    initializeDocumentLater();
}

void SceneDocumentBinder::setScreenplayElement(ScreenplayElement *value)
{
    if (m_screenplayElement == value)
        return;
    disconnectFromScreenplay();
    m_screenplayElement = value;
    connectToScreenplay();
    emit screenplayElementChanged();
    polishAllLater();
}

void SceneDocumentBinder::resetScreenplayElement()
{
    disconnectFromScreenplay();
    m_screenplayElement = nullptr;
    emit screenplayElementChanged();
}

void SceneDocumentBinder::connectToScreenplay()
{
    Screenplay *screenplay
        = m_screenplayElement != nullptr ? m_screenplayElement->screenplay() : nullptr;
    if (screenplay != nullptr)
        m_screenplayConnection = connect(
            screenplay, &Screenplay::elementMoved, this, &SceneDocumentBinder::polishAllLater);
}

void SceneDocumentBinder::disconnectFromScreenplay()
{
    if (m_screenplayConnection)
        disconnect(m_screenplayConnection);
    m_screenplayConnection = QMetaObject::Connection();
}

void SceneDocumentBinder::setTextDocument(QQuickTextDocument *value)
{
    if (m_textDocument == value)
        return;

    const int oldCursorPosition = m_cursorPosition;
    if (QTextDocument *old = document()) {
        old->setUndoRedoEnabled(true);
        disconnect(old, &QTextDocument::contentsChange, this,
            &SceneDocumentBinder::onContentsChange);
        disconnect(old, &QTextDocument::blockCountChanged, this,
            &SceneDocumentBinder::syncSceneFromDocument);
        if (Scene *scene = m_scene)
            disconnect(scene, &Scene::sceneElementChanged, this,
                &SceneDocumentBinder::onSceneElementChanged);
        setCurrentElement(nullptr);
        m_cursorPosition = -1;
    }

    m_textDocument = value;
    setDocument(value != nullptr ? value->textDocument() : nullptr);

    if (m_documentLoadCount != 0) {
        m_documentLoadCount = 0;
        emit documentLoadCountChanged();
    }

    evaluateAutoCompleteHints();
    initializeDocumentLater();

    if (QTextDocument *doc = document()) {
        doc->setUndoRedoEnabled(false);
        connect(doc, &QTextDocument::contentsChange, this, &SceneDocumentBinder::onContentsChange,
            Qt::UniqueConnection);
        connect(doc, &QTextDocument::blockCountChanged, this,
            &SceneDocumentBinder::syncSceneFromDocument, Qt::UniqueConnection);
        if (Scene *scene = m_scene)
            connect(scene, &Scene::sceneElementChanged, this,
                &SceneDocumentBinder::onSceneElementChanged, Qt::UniqueConnection);
    }

    m_cursorPosition = document() != nullptr ? 0 : -1;
    if (m_cursorPosition != oldCursorPosition)
        emit cursorPositionChanged();
    emit textDocumentChanged();
}

void SceneDocumentBinder::resetTextDocument()
{
    // A reset from QML finds the document still alive: unbind it properly.
    if (!m_textDocument.isNull()) {
        setTextDocument(nullptr);
        return;
    }
    setDocument(nullptr);
    if (m_documentLoadCount != 0) {
        m_documentLoadCount = 0;
        emit documentLoadCountChanged();
    }
    setCursorPosition(-1);
    QTimer::singleShot(0, this, &SceneDocumentBinder::evaluateAutoCompleteHints);
    emit textDocumentChanged();
}

// Other properties

void SceneDocumentBinder::setSpellCheckEnabled(bool value)
{
    if (m_spellCheckEnabled == value)
        return;
    m_spellCheckEnabled = value;
    emit spellCheckEnabledChanged();
    refresh();
}

void SceneDocumentBinder::setLiveSpellCheckEnabled(bool value)
{
    if (m_liveSpellCheckEnabled == value)
        return;
    m_liveSpellCheckEnabled = value;
    emit liveSpellCheckEnabledChanged();
}

void SceneDocumentBinder::setAutoCapitalizeSentences(bool value)
{
    if (m_autoCapitalizeSentences == value)
        return;
    m_autoCapitalizeSentences = value;
    emit autoCapitalizeSentencesChanged();
}

void SceneDocumentBinder::setAutoCapitalizeExceptions(const QStringList &value)
{
    if (m_autoCapitalizeExceptions == value)
        return;
    m_autoCapitalizeExceptions = value;
    emit autoCapitalizeExceptionsChanged();

    SceneElement::autoCapitalizeExceptions() = value;

    // "etc." lets the checker accept "etc"; one-letter parts ("e.g.") are words anyway.
    QStringList &accepted = SpellCheckService::acceptedWords();
    accepted.clear();
    for (const QString &exception : value) {
        const QStringList parts = exception.split(u'.', Qt::SkipEmptyParts);
        for (const QString &part : parts) {
            if (part.length() > 1)
                accepted.append(part.toLower());
        }
    }
    accepted.removeDuplicates();
}

void SceneDocumentBinder::setAutoPolishParagraphs(bool value)
{
    if (m_autoPolishParagraphs == value)
        return;
    m_autoPolishParagraphs = value;
    emit autoPolishParagraphsChanged();
}

void SceneDocumentBinder::setTextWidth(qreal value)
{
    if (Utils::fuzzyEqual(m_textWidth, value))
        return;
    m_textWidth = value;
    emit textWidthChanged();
}

void SceneDocumentBinder::setBottomMargin(qreal value)
{
    if (Utils::fuzzyEqual(m_bottomMargin, value))
        return;
    m_bottomMargin = value > 0 ? value : 0;
    // A zoom changes the margin along with every paragraph's format: it goes in with them,
    // in the next highlight, and the document is laid out once.
    if (!m_textDocument.isNull() && !m_initializingDocument && m_documentLoadCount > 0
        && document() != nullptr) {
        m_bottomMarginDue = true;
        rehighlightLater();
    }
    emit bottomMarginChanged();
}

void SceneDocumentBinder::applyBottomMargin()
{
    QTextDocument *doc = document();
    if (!m_bottomMarginDue || doc == nullptr)
        return;
    m_bottomMarginDue = false;
    QTextFrameFormat format = doc->rootFrame()->frameFormat();
    if (Utils::fuzzyEqual(format.bottomMargin(), m_bottomMargin))
        return;
    format.setBottomMargin(m_bottomMargin);
    doc->rootFrame()->setFrameFormat(format);
}

void SceneDocumentBinder::setSelectionStartPosition(int value)
{
    if (m_selectionStartPosition == value)
        return;
    m_selectionStartPosition = value;
    emit selectionStartPositionChanged();
    emit selectedTextChanged();
    emit selectedBlockCountChanged();
}

void SceneDocumentBinder::setSelectionEndPosition(int value)
{
    if (m_selectionEndPosition == value)
        return;
    m_selectionEndPosition = value;
    emit selectionEndPositionChanged();
    emit selectedTextChanged();
    emit selectedBlockCountChanged();
}

void SceneDocumentBinder::setApplyTextFormat(bool value)
{
    if (m_applyTextFormat == value)
        return;
    m_applyTextFormat = value;
    emit applyTextFormatChanged();
}

void SceneDocumentBinder::setCharacterNames(const QStringList &value)
{
    if (m_characterNames == value)
        return;
    m_characterNames = value;
    emit characterNamesChanged();
    evaluateAutoCompleteHints();
}

void SceneDocumentBinder::setTransitions(const QStringList &value)
{
    if (m_transitions == value)
        return;
    m_transitions = value;
    emit transitionsChanged();
    evaluateAutoCompleteHints();
}

void SceneDocumentBinder::setShots(const QStringList &value)
{
    if (m_shots == value)
        return;
    m_shots = value;
    emit shotsChanged();
    evaluateAutoCompleteHints();
}

void SceneDocumentBinder::setForceSyncDocument(bool value)
{
    if (m_forceSyncDocument == value)
        return;
    m_forceSyncDocument = value;
    emit forceSyncDocumentChanged();
}

void SceneDocumentBinder::setApplyLanguageFonts(bool value)
{
    if (m_applyLanguageFonts == value)
        return;
    m_applyLanguageFonts = value;
    emit applyLanguageFontsChanged();
    refresh();
}

void SceneDocumentBinder::setRenderDualDialogues(bool value)
{
    if (m_renderDualDialogues == value)
        return;
    m_renderDualDialogues = value;
    emit renderDualDialoguesChanged();
    if (m_scene != nullptr && m_scene->hasDualDialogues())
        initializeDocument();
}

void SceneDocumentBinder::setApplyFormattingEvenInTransaction(bool value)
{
    if (m_applyFormattingEvenInTransaction == value)
        return;
    m_applyFormattingEvenInTransaction = value;
    emit applyFormattingEvenInTransactionChanged();
}

int SceneDocumentBinder::currentElementCursorPosition() const
{
    return relativeCursorPosition(m_currentElement, m_cursorPosition);
}

QFont SceneDocumentBinder::currentFont() const
{
    QTextDocument *doc = document();
    if (doc == nullptr)
        return QFont();
    QTextCursor cursor(doc);
    cursor.setPosition(qBound(0, m_cursorPosition, doc->characterCount() - 1));
    return cursor.charFormat().font();
}

void SceneDocumentBinder::activateCurrentLanguage()
{
    if (m_currentElement != nullptr && m_screenplayFormat != nullptr)
        m_screenplayFormat->elementFormat(m_currentElement->type())->activateDefaultLanguage();
}

int SceneDocumentBinder::activeLanguageCode() const
{
    const LanguageEngine *engine = LanguageEngine::instance();
    const int code = engine != nullptr ? engine->supportedLanguages()->activeLanguageCode() : -1;
    return code >= 0 ? code : LanguageEngine::defaultLanguageCode();
}

QChar::Script SceneDocumentBinder::activeLanguageScript() const
{
    const LanguageEngine *engine = LanguageEngine::instance();
    const QChar::Script script = engine != nullptr
        ? engine->supportedLanguages()->activeLanguage().charScript()
        : QChar::Script_Unknown;
    if (script != QChar::Script_Unknown)
        return script;
    return LanguageEngine::scriptForLanguage(
        QLocale::Language(activeLanguageCode()), QChar::Script_Latin);
}

bool SceneDocumentBinder::isFormatInTransaction() const
{
    return m_screenplayFormat != nullptr && m_screenplayFormat->isInTransaction()
        && !m_applyFormattingEvenInTransaction;
}

// Building the document

QList<QTextBlock> SceneDocumentBinder::paragraphBlocks() const
{
    QList<QTextBlock> blocks;
    QTextDocument *doc = document();
    if (doc == nullptr)
        return blocks;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        if (block.userState() != 2)
            blocks.append(block);
    }
    return blocks;
}

void SceneDocumentBinder::initializeDocumentLater()
{
    m_initializeDocumentTimer.start(0, this);
}

void SceneDocumentBinder::initializeDocument()
{
    QTextDocument *doc = document();
    if (m_textDocument.isNull() || m_scene.isNull() || m_screenplayFormat.isNull()
        || doc == nullptr || m_initializingDocument)
        return;

    saveCursorState();
    const RestoreCursorStateOnExit restoreCursor(this);
    const QScopedValueRollback<bool> initializing(m_initializingDocument, true);
    m_tabHistory.clear();

    QFont font = m_screenplayFormat->defaultFont();
    font.setPointSize(font.pointSize() + m_screenplayFormat->fontPointSizeDelta());

    struct NewBlock
    {
        QTextBlock block;
        SceneDocumentBlockUserData *data = nullptr;
        SceneElement *element = nullptr;
        SceneDualDialogue *dualDialogue = nullptr;
    };
    QList<NewBlock> newBlocks;
    const int charactersBefore = doc->characterCount();

    {
        QSignalBlocker blocker(doc);
        doc->setDefaultFont(font);
        doc->setUseDesignMetrics(true);

        QTextCursor cursor(doc);
        // One edit block: the layout then runs once, not after every insertion.
        cursor.beginEditBlock();
        cursor.select(QTextCursor::Document);
        cursor.removeSelectedText();
        if (!cursor.block().isValid())
            cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        // The first block survives the removal with its old data and formats.
        cursor.block().setUserData(nullptr);
        cursor.setBlockFormat(QTextBlockFormat());
        cursor.setBlockCharFormat(QTextCharFormat());

        const auto placeInBlock = [&](QTextCursor &at, SceneElement *element,
                                      SceneDualDialogue *dualDialogue) {
            QTextBlock block = at.block();
            if (!block.isValid()) {
                at.insertBlock(QTextBlockFormat(), QTextCharFormat());
                block = at.block();
            }
            auto *data = new SceneDocumentBlockUserData(block, element, this);
            at.insertText(element->text(), QTextCharFormat());
            newBlocks.append({ block, data, element, dualDialogue });
        };

        // Set with the text: later, it laid the whole document out once more.
        QTextFrameFormat rootFormat = doc->rootFrame()->frameFormat();
        rootFormat.setBottomMargin(m_bottomMargin);
        doc->rootFrame()->setFrameFormat(rootFormat);
        m_bottomMarginDue = false;

        // A long paste lays its text out a part at a time, and the window is painted between.
        const bool stepwise = isPasteStepwise();
        QSet<SceneElement *> placed;
        const int count = m_scene->elementCount();
        for (int i = 0; i < count; ++i) {
            SceneElement *element = m_scene->elementAt(i);
            if (placed.contains(element))
                continue;
            if (stepwise && i > 0 && i % pasteStepParagraphs == 0) {
                cursor.endEditBlock();
                notePasteProgress(pasteBuildShare + pasteTextShare * i / count);
                cursor.beginEditBlock();
            }

            SceneDualDialogue *dualDialogue
                = m_renderDualDialogues ? m_scene->findDualDialogue(element) : nullptr;
            if (dualDialogue != nullptr && dualDialogue == m_currentDualDialogue)
                dualDialogue = nullptr;

            if (i > 0)
                cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());

            if (dualDialogue == nullptr) {
                placeInBlock(cursor, element, nullptr);
                placed.insert(element);
                continue;
            }
            if (element != dualDialogue->firstElement()) {
                placed.insert(element);
                continue;
            }

            QTextTable *table = cursor.insertTable(1, 2, ScreenplayFormat::dualDialogueTableFormat());
            for (int column = 0; column < 2; ++column) {
                const QList<SceneElement *> run
                    = column == 0 ? dualDialogue->leftElements() : dualDialogue->rightElements();
                QTextCursor cellCursor = table->cellAt(0, column).firstCursorPosition();
                for (int j = 0; j < run.size(); ++j) {
                    if (j > 0)
                        cellCursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
                    placeInBlock(cellCursor, run.at(j), dualDialogue);
                    placed.insert(run.at(j));
                }
            }
            // The table ends the document so far; the frame tree is not
            // brought up to date before the edit block ends.
            cursor.movePosition(QTextCursor::End);
        }
        cursor.endEditBlock();

        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
            block.setUserState(SceneDocumentBlockUserData::get(block) != nullptr ? 1 : 2);
        // The formats go in one go, not a part at a time: the text item hears of each part
        // and draws all it holds again, a second or more for each part of a long scene.
        notePasteProgress(pasteBuildShare + pasteTextShare);

        // Frames are known now: formats go in a second edit block. Its change reaches the
        // highlighter, which highlights every block within the one layout that the formats
        // cost anyway: a separate pass laid the whole document out once more.
        // The announcement comes first: the highlights the highlighter then drops are made
        // again with the formats.
        blocker.unblock();
        announceRebuild(charactersBefore);
        const QScopedValueRollback<bool> highlighting(m_rehighlightingAll, true);
        cursor.beginEditBlock();

        for (NewBlock &entry : newBlocks) {
            entry.data->resetFormat();
            entry.data->updateFormats(m_screenplayFormat->elementFormat(entry.element->type()));

            QTextCursor blockCursor(entry.block);
            if (QTextTable *table = blockCursor.currentTable()) {
                QTextTableFormat tableFormat = table->format();
                if (qFuzzyIsNull(tableFormat.topMargin()) && entry.dualDialogue != nullptr
                    && entry.element == entry.dualDialogue->firstElement()) {
                    tableFormat.setProperty(QTextFormat::FrameTopMargin,
                        entry.data->blockFormat.property(QTextFormat::BlockTopMargin));
                    table->setFormat(tableFormat);
                }
                entry.data->blockFormat.setTopMargin(0);
            }
            blockCursor.setBlockFormat(entry.data->blockFormat);

            mergeTextFormats(entry.block, entry.element->textFormats());
        }

        cursor.endEditBlock();
    }

    if (m_sceneSyncInProgress || m_sceneResetInProgress)
        doc->markContentsDirty(0, doc->characterCount());

    if (m_cursorPosition < 1 && m_currentElement == nullptr && m_scene->elementCount() == 1)
        setCurrentElement(m_scene->elementAt(0));

    ++m_documentLoadCount;
    emit documentLoadCountChanged();

    polishAllLater();

    emit documentInitialized();
}

void SceneDocumentBinder::writeSceneLayout(
    QTextDocument *document, Scene *scene, ScreenplayFormat *format, qreal bottomMargin)
{
    if (document == nullptr || scene == nullptr || format == nullptr)
        return;
    // The font, metrics and formats initializeDocument() and the highlighter give the editor.
    document->setDefaultFont(format->defaultFont2());
    document->setUseDesignMetrics(true);
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    const int count = scene->elementCount();
    for (int i = 0; i < count; ++i) {
        SceneElement *element = scene->elementAt(i);
        if (element == nullptr)
            continue;
        SceneElementFormat *elementFormat = format->elementFormat(element->type());
        if (elementFormat == nullptr)
            continue;
        const QTextBlockFormat blockFormat
            = elementFormat->createQTextBlockFormat(int(element->alignment()), nullptr);
        const QTextCharFormat charFormat = elementFormat->createQTextCharFormat(nullptr);
        if (i > 0)
            cursor.insertBlock(blockFormat, QTextCharFormat());
        else
            cursor.setBlockFormat(blockFormat);
        const QTextBlock block = cursor.block();
        cursor.insertText(element->text(), QTextCharFormat());
        mergeTextFormats(block, element->textFormats());
        // The highlighter's paragraph format lies over the writer's formats.
        QTextCursor whole(block);
        whole.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        whole.mergeCharFormat(charFormat);
    }
    QTextFrameFormat rootFormat = document->rootFrame()->frameFormat();
    rootFormat.setBottomMargin(bottomMargin > 0 ? bottomMargin : 0);
    document->rootFrame()->setFrameFormat(rootFormat);
    cursor.endEditBlock();
}

void SceneDocumentBinder::announceRebuild(int charactersBefore)
{
    // The text item draws what the document announced: a rebuild made with the document's
    // signals blocked left it drawing lines that were gone. The binder's own handler ignores
    // the announcement while it rebuilds.
    if (QTextDocument *doc = document()) {
        emit doc->contentsChange(0, charactersBefore, doc->characterCount());
        emit doc->contentsChanged();
    }
}

void SceneDocumentBinder::rehighlightBlocks(int from, int to)
{
    QTextDocument *doc = document();
    if (doc == nullptr || from >= to)
        return;
    const QTextBlock first = doc->findBlockByNumber(from);
    const QTextBlock last = doc->findBlockByNumber(qMin(to, doc->blockCount()) - 1);
    if (!first.isValid() || !last.isValid())
        return;
    // The highlighter's rehighlight() lays the document out again from every block whose
    // formats change, which is quadratic in the blocks of a long scene. Highlights made
    // while the document reports a change are laid out once, with the change: so the
    // blocks are reported as changed, by an edit that changes nothing.
    // The paragraph formats that changed (a zoom changes them all) and the document's bottom
    // margin go in the same edit: set later, each laid the whole document out once more and
    // had the text item draw all of it again.
    const QScopedValueRollback<bool> highlighting(m_rehighlightingAll, true);
    const QScopedValueRollback<bool> applying(m_applyingBlockFormats, true);
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    applyBottomMargin();
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        SceneDocumentBlockUserData *data = SceneDocumentBlockUserData::get(block);
        if (data != nullptr && !data->sceneElement.isNull()) {
            data->updateFormats(m_screenplayFormat->elementFormat(data->sceneElement->type()));
            // The highlighter may have taken a new format for this block already, in an
            // earlier part of the pass, and left the block to it.
            if (block.blockFormat() != data->blockFormat)
                QTextCursor(block).setBlockFormat(data->blockFormat);
        }
        if (block == last)
            break;
    }
    cursor.setPosition(first.position());
    cursor.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
    cursor.mergeBlockFormat(QTextBlockFormat());
    cursor.endEditBlock();
}

void SceneDocumentBinder::rehighlightAllLater()
{
    m_rehighlightPassFrom = 0;
    // Before the next frame: the whole scene is due, there is nothing more to wait for, and
    // a frame drawn before the pass draws all of the scene once more.
    if (!isFormatInTransaction())
        m_rehighlightTimer.start(0, this);
}

void SceneDocumentBinder::runRehighlightPass()
{
    // A part at a time, each with its own layout of those blocks: the window is painted
    // and answers in between, even for a scene of a hundred thousand paragraphs. A scene
    // within what a scene may hold goes in one part: after each part the text item drew
    // all that followed it again, which cost more than the highlights.
    constexpr int blocksAtATime = int(ScreenplayBudget::maximumSceneParagraphCount);
    QTextDocument *doc = document();
    if (doc == nullptr || m_rehighlightPassFrom < 0)
        return;
    const int from = m_rehighlightPassFrom;
    const int to = qMin(from + blocksAtATime, doc->blockCount());
    m_rehighlightPassFrom = to < doc->blockCount() ? to : -1;
    rehighlightBlocks(from, to);
    if (m_rehighlightPassFrom >= 0)
        m_rehighlightTimer.start(0, this);
}

Scene *SceneDocumentBinder::previousScene() const
{
    ScreenplayElement *element = m_screenplayElement;
    Screenplay *screenplay = element != nullptr ? element->screenplay() : nullptr;
    if (screenplay == nullptr)
        return nullptr;
    for (int i = screenplay->indexOfElement(element) - 1; i >= 0; --i) {
        const ScreenplayElement *before = screenplay->elementAt(i);
        if (before != nullptr && before->elementType() == ScreenplayElement::SceneElementType)
            return before->scene();
    }
    return nullptr;
}

void SceneDocumentBinder::mergeTextFormats(
    const QTextBlock &block, const QList<QTextLayout::FormatRange> &ranges)
{
    QTextCursor cursor(block);
    const int length = block.length() - 1;
    for (const QTextLayout::FormatRange &range : ranges) {
        // A stored range never reaches into the next paragraph.
        const int start = qBound(0, range.start, length);
        const int end = qBound(start, range.start + range.length, length);
        if (end <= start)
            continue;
        cursor.setPosition(block.position() + start);
        cursor.setPosition(block.position() + end, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(range.format);
    }
}

void SceneDocumentBinder::refresh()
{
    if (document() == nullptr)
        return;
    const QList<QTextBlock> blocks = paragraphBlocks();
    for (const QTextBlock &block : blocks) {
        SceneDocumentBlockUserData *data = SceneDocumentBlockUserData::get(block);
        if (data == nullptr)
            continue;
        data->resetFormat();
        data->initializeSpellCheck(this);
    }
    queueTasksForAll({ SceneDocumentBlockUserData::AutoCapitalizeTask,
        SceneDocumentBlockUserData::AutoPolishTask });
    rehighlightAllLater();
}

void SceneDocumentBinder::recolor()
{
    // A switch of scheme must not run the paragraphs' tidying tasks: they may change the
    // text, and the document would count as changed.
    if (document() == nullptr)
        return;
    const QList<QTextBlock> blocks = paragraphBlocks();
    for (const QTextBlock &block : blocks) {
        if (SceneDocumentBlockUserData *data = SceneDocumentBlockUserData::get(block))
            data->resetFormat();
    }
    rehighlightAllLater();
}

void SceneDocumentBinder::reload()
{
    initializeDocument();
}

void SceneDocumentBinder::timerEvent(QTimerEvent *event)
{
    const int id = event->timerId();
    // A long paste lets the window paint while it builds: what is due waits for its end.
    if (m_pasteInProgress) {
        for (ExecLaterTimer *timer : { &m_initializeDocumentTimer, &m_rehighlightTimer,
                 &m_sceneElementTaskTimer, &m_applyBlockFormatTimer }) {
            if (id == timer->timerId())
                timer->start(50, this);
        }
        return;
    }
    if (id == m_initializeDocumentTimer.timerId()) {
        m_initializeDocumentTimer.stop();
        initializeDocument();
    } else if (id == m_rehighlightTimer.timerId()) {
        m_rehighlightTimer.stop();
        runQueuedRehighlights();
    } else if (id == m_sceneElementTaskTimer.timerId()) {
        m_sceneElementTaskTimer.stop();
        runAllPendingTasks();
    } else if (id == m_applyBlockFormatTimer.timerId()) {
        m_applyBlockFormatTimer.stop();
        runQueuedBlockFormats();
    }
}

void SceneDocumentBinder::runQueuedBlockFormats()
{
    const QList<QTextBlock> queue = m_blockFormatQueue;
    m_blockFormatQueue.clear();
    QTextDocument *doc = document();
    if (doc == nullptr)
        return;
    // Formats alone change: the paragraphs must not take the change for the writer's edit.
    const QScopedValueRollback<bool> applying(m_applyingBlockFormats, true);
    // One edit for all: each format set on its own laid the rest of the document out again,
    // and the text item counted all its lines again, for every block of a zoomed scene.
    QTextCursor edit(doc);
    edit.beginEditBlock();
    for (const QTextBlock &block : queue) {
        if (block.isValid() && block.document() != doc)
            continue;
        if (SceneDocumentBlockUserData *data = SceneDocumentBlockUserData::get(block))
            QTextCursor(block).setBlockFormat(data->blockFormat);
    }
    edit.endEditBlock();
}

// Block tasks

void SceneDocumentBinder::polishAllLater()
{
    queueTasksForAll({ SceneDocumentBlockUserData::AutoPolishTask });
}

void SceneDocumentBinder::queueTasksForAll(const QList<int> &tasks)
{
    QList<int> allowed;
    for (const int task : tasks) {
        if ((task == SceneDocumentBlockUserData::AutoPolishTask && m_autoPolishParagraphs)
            || (task == SceneDocumentBlockUserData::AutoCapitalizeTask
                && m_autoCapitalizeSentences))
            allowed.append(task);
    }
    QTextDocument *doc = document();
    if (allowed.isEmpty() || doc == nullptr)
        return;
    bool queued = false;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        SceneDocumentBlockUserData *data = SceneDocumentBlockUserData::get(block);
        if (data == nullptr)
            continue;
        for (const int task : std::as_const(allowed))
            data->pendingTasks.insert(task);
        queued = true;
    }
    // One restart for all: each paragraph's spell check keeps a timer, and a restart
    // searches every live timer.
    if (queued)
        m_sceneElementTaskTimer.start(500, this);
}

void SceneDocumentBinder::runAllPendingTasks()
{
    m_sceneElementTaskTimer.stop();
    const QList<QTextBlock> blocks = paragraphBlocks();
    for (const QTextBlock &block : blocks) {
        if (SceneDocumentBlockUserData *data = SceneDocumentBlockUserData::get(block))
            data->runPendingTasks();
    }
}

#include "moc_scenedocumentbinder.cpp"
