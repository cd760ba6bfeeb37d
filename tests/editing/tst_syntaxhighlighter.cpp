/*
 * Runs a syntax highlighter and its plug-in delegates on small documents and reads back the
 * formats they leave on the text. A typical test fills a QTextDocument, attaches a
 * SyntaxHighlighter, hands it delegates, calls rehighlight and inspects single characters through
 * highlightedFormat. Tests that attach a document later, or swap it, use Editor, because
 * setTextDocument is given the QQuickTextDocument of a QML TextEdit. initTestCase has to succeed
 * first, since it prepares the languages and dictionaries that the font and spelling tests rely
 * on.
 */
#include "../qmltesting.h"
#include "../testsupport.h"

#include "core/textlimiter.h"
#include "document/queldadocument.h"
#include "editing/headingfontsyntaxhighlighterdelegate.h"
#include "editing/languagefontsyntaxhighlighterdelegate.h"
#include "editing/spellcheckservice.h"
#include "editing/spellchecksyntaxhighlighterdelegate.h"
#include "editing/spellcheckthreadpool.h"
#include "editing/spellingloader.h"
#include "editing/syntaxhighlighter.h"
#include "editing/syntaxhighlighteruserdata.h"
#include "editing/textlimitersyntaxhighlighterdelegate.h"
#include "languages/languageengine.h"
#include "languages/supportedlanguages.h"

#include <QQmlEngine>
#include <QQuickTextDocument>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

#include <memory>

namespace {

// The format the highlighter gave the character at a document position.
QTextCharFormat highlightedFormat(QTextDocument *document, int position)
{
    // Highlighter formats are kept in the block's layout and not in the document's own character
    // formats, so a cursor's charFormat would miss them. Layout ranges count from the start of the
    // block, hence the subtraction. The position must lie inside the document.
    const QTextBlock block = document->findBlock(position);
    const int offset = position - block.position();
    const QList<QTextLayout::FormatRange> ranges = block.layout()->formats();
    for (const QTextLayout::FormatRange &range : ranges) {
        // The end is exclusive: a range with start 6 and length 4 covers offsets 6 to 9.
        if (offset >= range.start && offset < range.start + range.length)
            return range.format;
    }
    // An empty format means no range covers the character. Tests rely on this when they check with
    // hasProperty that a character was left alone.
    return QTextCharFormat();
}

// A QML TextEdit whose document a highlighter can follow.
struct Editor
{
    // If the TextEdit cannot be created, document stays null, so a test has to verify it before
    // use.
    explicit Editor(const QString &text)
    {
        object = QmlTesting::create(engine, QByteArrayLiteral("import QtQuick\nTextEdit { }"));
        if (object == nullptr)
            return;
        textDocument = object->property("textDocument").value<QQuickTextDocument *>();
        document = textDocument->textDocument();
        document->setPlainText(text);
    }

    // Declared before the object so that it is destroyed after it. The two raw pointers below
    // belong to the TextEdit and are valid only while the object lives.
    QQmlEngine engine;
    std::unique_ptr<QObject> object;
    QQuickTextDocument *textDocument = nullptr;
    QTextDocument *document = nullptr;
};

} // namespace

// Qt Test runs each private slot as a test, after initTestCase. A slot ending in _data supplies
// the rows for the test of the same name, which then runs once per row.
class tst_SyntaxHighlighter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void delegatesRunLanguageFontFirst();
    void delegateListIgnoresRepeats();
    void headingMetrics_data();
    void headingMetrics();
    void scriptRunsGetTheirFonts();
    void textLimit_data();
    void textLimit();
    void limitFollowsEditsWithLateDelegate();
    void replacedDocumentStopsReachingDelegates();
    void misspelledLatinWordsAreColoured();
    void destroyedDelegateLeavesNoBlockData();
};

void tst_SyntaxHighlighter::initTestCase()
{
    // The path is registered before any test asks for a spelling check, so the dictionaries come
    // from the source tree.
    Spelling::Loader::addDictionaryPath(TestSupport::sourcePath(QStringLiteral("dictionaries")));
    QVERIFY(SpellCheckThreadPool::instance() != nullptr);
    SupportedLanguages *languages = LanguageEngine::instance()->supportedLanguages();
    // The list may still be empty at this point, so the check is repeated while events are
    // processed, for up to 30 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(languages->count() > 0, 30000);
    // Hindi is added only when absent; a negative result from addLanguage counts as failure and
    // stops the whole run.
    if (!languages->hasLanguage(QLocale::Hindi))
        QVERIFY(languages->addLanguage(QLocale::Hindi) >= 0);
}

void tst_SyntaxHighlighter::delegatesRunLanguageFontFirst()
{
    // The spelling delegate is added first on purpose: sortedDelegates must still put the language
    // font delegate ahead of it, while the other two keep the order in which they were added.
    SyntaxHighlighter highlighter;
    auto *spelling = new SpellCheckSyntaxHighlighterDelegate;
    auto *language = new LanguageFontSyntaxHighlighterDelegate;
    auto *heading = new HeadingFontSyntaxHighlighterDelegate;
    highlighter.addDelegate(spelling);
    highlighter.addDelegate(language);
    highlighter.addDelegate(heading);

    QCOMPARE(highlighter.sortedDelegates(),
        (QList<AbstractSyntaxHighlighterDelegate *> { language, spelling, heading }));
    // delegateAt follows the order of adding, not the sorted order, so index 0 is still the
    // spelling delegate.
    QCOMPARE(highlighter.delegateAt(0), spelling);
    // The highlighter becomes the QObject parent and so deletes its delegates, which is why these
    // tests create them with new and do not free them.
    QCOMPARE(spelling->parent(), &highlighter);
    QCOMPARE(spelling->highlighter(), &highlighter);
}

void tst_SyntaxHighlighter::delegateListIgnoresRepeats()
{
    SyntaxHighlighter highlighter;
    QSignalSpy counts(&highlighter, &SyntaxHighlighter::delegateCountChanged);
    auto *first = new TextLimiterSyntaxHighlighterDelegate;
    auto *second = new TextLimiterSyntaxHighlighterDelegate;
    // Adding the same delegate twice must leave one entry and emit delegateCountChanged once.
    highlighter.addDelegate(first);
    highlighter.addDelegate(first);
    QCOMPARE(highlighter.delegateCount(), 1);
    QCOMPARE(counts.size(), 1);

    highlighter.addDelegate(second);
    // Both delegates have this class name, and the one added first is returned.
    QCOMPARE(highlighter.findDelegate(QStringLiteral("TextLimiterSyntaxHighlighterDelegate")), first);
    second->setObjectName(QStringLiteral("words"));
    // The lookup also accepts a base class name. An object name narrows it, so the second delegate
    // is found although the first also derives from this class.
    QCOMPARE(highlighter.findDelegate(
                 QStringLiteral("AbstractSyntaxHighlighterDelegate"), QStringLiteral("words")),
        second);
    QCOMPARE(highlighter.findDelegate(QStringLiteral("HeadingFontSyntaxHighlighterDelegate")),
        nullptr);

    counts.clear();
    // This delegate was never added, so removing it must not announce a count change.
    HeadingFontSyntaxHighlighterDelegate stranger;
    highlighter.removeDelegate(&stranger);
    QCOMPARE(counts.size(), 0);

    // A delegate destroyed while in the list leaves it.
    delete first;
    QCOMPARE(highlighter.delegateCount(), 1);
    QCOMPARE(highlighter.delegateAt(0), second);
}

void tst_SyntaxHighlighter::headingMetrics_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("extraPoints");
    QTest::addColumn<bool>("bold");

    // The columns are heading level, points added to the normal size, and boldness. With a normal
    // size of 12, h1 gives 20 and h3 gives 16, while h5 stays at 12 and is only bold. Level 7 is
    // treated like a plain paragraph.
    QTest::newRow("paragraph") << 0 << 0 << false;
    QTest::newRow("h1") << 1 << 8 << true;
    QTest::newRow("h3") << 3 << 4 << true;
    QTest::newRow("h5") << 5 << 0 << true;
    QTest::newRow("beyond h6") << 7 << 0 << false;
}

void tst_SyntaxHighlighter::headingMetrics()
{
    QFETCH(int, level);
    QFETCH(int, extraPoints);
    QFETCH(bool, bold);

    QTextDocument document;
    document.setPlainText(QStringLiteral("A heading"));
    QTextBlockFormat blockFormat;
    blockFormat.setHeadingLevel(level);
    QTextCursor(&document).setBlockFormat(blockFormat);

    auto *heading = new HeadingFontSyntaxHighlighterDelegate;
    QFont normal(QStringLiteral("Courier Prime"));
    normal.setPointSizeF(12);
    // The delegate derives its sizes from this font, so 12 points is the base for every expected
    // value below.
    heading->initializeWithNormalFontAs(normal);
    SyntaxHighlighter highlighter(&document);
    highlighter.addDelegate(heading);
    highlighter.rehighlight();

    // Positions 0 and 8 are the first and last characters of "A heading", so the format has to
    // cover the whole block.
    for (int position : { 0, 8 }) {
        const QTextCharFormat format = highlightedFormat(&document, position);
        QCOMPARE(format.fontPointSize(), 12.0 + extraPoints);
        QCOMPARE(format.fontWeight(), bold ? int(QFont::Bold) : int(normal.weight()));
        // The heading delegate must leave the font family unset, because choosing families is the
        // language font delegate's work.
        QVERIFY(!format.hasProperty(QTextFormat::FontFamilies));
    }
}

void tst_SyntaxHighlighter::scriptRunsGetTheirFonts()
{
    // Latin text takes positions 0 to 4 and 13 to 17, and the Devanagari word takes 6 to 11. The
    // probes at 0, 7 and 13 therefore each fall in a different run.
    const QString text = QStringLiteral("Hello नमस्ते world");
    QTextDocument document;
    document.setPlainText(text);
    QFont defaultFont(QStringLiteral("Courier Prime"));
    document.setDefaultFont(defaultFont);

    SyntaxHighlighter highlighter(&document);
    highlighter.addDelegate(new LanguageFontSyntaxHighlighterDelegate);
    highlighter.rehighlight();

    // The expected family is taken from LanguageEngine and not hard-coded, since it depends on the
    // configured fonts.
    QString devanagariFamily;
    const QList<ScriptBoundary> boundaries = LanguageEngine::determineBoundaries(text);
    for (const ScriptBoundary &boundary : boundaries) {
        if (boundary.script() == QChar::Script_Devanagari)
            devanagariFamily = boundary.fontFamily();
    }
    QVERIFY(!devanagariFamily.isEmpty());

    QCOMPARE(highlightedFormat(&document, 7).fontFamilies().toStringList(),
        QStringList { devanagariFamily });
    for (int position : { 0, 13 }) {
        const QStringList families
            = highlightedFormat(&document, position).fontFamilies().toStringList();
        // Latin runs must use the document's default font. The fallback to family() covers a font
        // whose families list is empty.
        QCOMPARE(families.value(0), defaultFont.families().value(0, defaultFont.family()));
    }
}

void tst_SyntaxHighlighter::textLimit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("words");
    QTest::addColumn<int>("letters");
    QTest::addColumn<int>("position");

    // The last column is the position where the excess begins. In this text the words start at 0,
    // 4, 8 and 14, so a limit of three words gives 14, the start of "four".
    QTest::newRow("words") << "one two three four" << int(TextLimiter::MatchWordCountOnly) << 3 << 0
                           << 14;
    // Spaces count as letters: "one t" is five characters, so the excess starts at 5.
    QTest::newRow("letters") << "one two three four" << int(TextLimiter::MatchLetterCountOnly) << 0
                             << 5 << 5;
    // Three words would allow text up to 14 and nine letters up to 9; the smaller position wins.
    QTest::newRow("lower of both") << "one two three four"
                                   << int(TextLimiter::LowerOfWordAndLetterCount) << 3 << 9 << 9;
    // A position of -1 means that nothing exceeds the limit, which also holds for the empty text
    // in the next row.
    QTest::newRow("within the limit")
        << "one two" << int(TextLimiter::MatchWordCountOnly) << 3 << 0 << -1;
    QTest::newRow("empty") << "" << int(TextLimiter::MatchWordCountOnly) << 3 << 0 << -1;
}

void tst_SyntaxHighlighter::textLimit()
{
    QFETCH(QString, text);
    QFETCH(int, mode);
    QFETCH(int, words);
    QFETCH(int, letters);
    QFETCH(int, position);

    QTextDocument document;
    document.setPlainText(text);
    SyntaxHighlighter highlighter(&document);
    auto *limiter = new TextLimiterSyntaxHighlighterDelegate;
    auto *textLimiter = new TextLimiter(limiter);
    textLimiter->setMode(TextLimiter::Mode(mode));
    textLimiter->setMaxWordCount(words);
    textLimiter->setMaxLetterCount(letters);
    // The limiter is fully configured before the delegate joins the highlighter, and it is a child
    // of the delegate, so it is deleted along with it.
    limiter->setTextLimiter(textLimiter);
    highlighter.addDelegate(limiter);
    highlighter.rehighlight();

    QCOMPARE(limiter->cursorLimitPosition(), position);
    // The excess must be red from its first character to the last one in the text, and the
    // character just before it must have no foreground set.
    if (position > 0) {
        QCOMPARE(highlightedFormat(&document, position).foreground().color(), QColor(Qt::red));
        QCOMPARE(highlightedFormat(&document, int(text.length()) - 1).foreground().color(),
            QColor(Qt::red));
        QVERIFY(!highlightedFormat(&document, position - 1).hasProperty(QTextFormat::ForegroundBrush));
    }
}

void tst_SyntaxHighlighter::limitFollowsEditsWithLateDelegate()
{
    Editor editor(QStringLiteral("one two"));
    QVERIFY(editor.document);
    SyntaxHighlighter highlighter;
    highlighter.setTextDocument(editor.textDocument);
    // Attaching a document switches its undo history off unless
    // setTextDocumentUndoRedoEnabled(true) was called.
    QVERIFY(!editor.document->isUndoRedoEnabled());

    // Added after the document, as QML does with a declared delegate list.
    auto *limiter = new TextLimiterSyntaxHighlighterDelegate;
    limiter->textLimiter()->setMode(TextLimiter::MatchWordCountOnly);
    limiter->textLimiter()->setMaxWordCount(2);
    highlighter.addDelegate(limiter);
    // Two words against a limit of two is still within it.
    QCOMPARE(limiter->cursorLimitPosition(), -1);

    QTextCursor cursor(editor.document);
    cursor.movePosition(QTextCursor::End);
    // No rehighlight call follows: the edit itself must update the delegate. "three" starts at 8,
    // after "one two" and a space, and is the first word over the limit.
    cursor.insertText(QStringLiteral(" three"));
    QCOMPARE(limiter->cursorLimitPosition(), 8);
    QCOMPARE(limiter->textLimiter()->text(), QStringLiteral("one two three"));
    QCOMPARE(highlightedFormat(editor.document, 9).foreground().color(), QColor(Qt::red));
}

void tst_SyntaxHighlighter::replacedDocumentStopsReachingDelegates()
{
    Editor first(QStringLiteral("one two"));
    Editor second(QStringLiteral("alpha"));
    QVERIFY(first.document && second.document);
    SyntaxHighlighter highlighter;
    // This is set before any document is attached, and must still apply to the second document
    // after the swap.
    highlighter.setTextDocumentUndoRedoEnabled(true);
    highlighter.setTextDocument(first.textDocument);
    auto *limiter = new TextLimiterSyntaxHighlighterDelegate;
    highlighter.addDelegate(limiter);
    // A delegate added late receives the text already in the document.
    QCOMPARE(limiter->textLimiter()->text(), QStringLiteral("one two"));

    highlighter.setTextDocument(second.textDocument);
    QVERIFY(second.document->isUndoRedoEnabled());
    QCOMPARE(limiter->textLimiter()->text(), QStringLiteral("alpha"));
    // Edits to the detached document must no longer reach the limiter, whose text stays "alpha".
    QTextCursor(first.document).insertText(QStringLiteral("zero "));
    QCOMPARE(limiter->textLimiter()->text(), QStringLiteral("alpha"));
}

void tst_SyntaxHighlighter::misspelledLatinWordsAreColoured()
{
    // QueldaDocument is a shared instance, so its ignore list is emptied to keep a listed word
    // from hiding the mistake.
    QueldaDocument::instance()->setSpellCheckIgnoreList({});
    QTextDocument document;
    document.setPlainText(QStringLiteral("Hello wrld घरर"));
    SyntaxHighlighter highlighter(&document);
    auto *spelling = new SpellCheckSyntaxHighlighterDelegate;
    highlighter.addDelegate(spelling);
    QSignalSpy mistakes(spelling, &SpellCheckSyntaxHighlighterDelegate::spellingMistakesDetected);
    highlighter.rehighlight();
    // The results must arrive through the event loop: wait counts only signals emitted while it is
    // waiting.
    QVERIFY(mistakes.wait(30000));

    // "wrld" takes positions 6 to 9, so 7 falls inside it. Position 1 is in "Hello" and 12 is in
    // the Devanagari word, and neither may be marked.
    const QTextCharFormat misspelled = highlightedFormat(&document, 7);
    QVERIFY(misspelled.background().color().alpha() > 0);
    QVERIFY(misspelled.hasProperty(QTextFormat::ForegroundBrush));
    QVERIFY(!highlightedFormat(&document, 1).hasProperty(QTextFormat::BackgroundBrush));
    QVERIFY(!highlightedFormat(&document, 12).hasProperty(QTextFormat::BackgroundBrush));

    spelling->setCursorPosition(8);
    QVERIFY(spelling->isWordUnderCursorIsMisspelled());
    QVERIFY(spelling->spellingSuggestionsForWordUnderCursor().contains(QStringLiteral("world")));
    // A cursor position of -1 stands for no cursor, so no word is under it.
    spelling->setCursorPosition(-1);
    QVERIFY(!spelling->isWordUnderCursorIsMisspelled());

    // Any position inside the word selects the whole word for replacement, not just the text from
    // there on.
    spelling->replaceWordAt(7, QStringLiteral("world"));
    QCOMPARE(document.toPlainText(), QStringLiteral("Hello world घरर"));
}

void tst_SyntaxHighlighter::destroyedDelegateLeavesNoBlockData()
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("Some text"));
    SyntaxHighlighter highlighter(&document);
    auto *first = new SpellCheckSyntaxHighlighterDelegate;
    auto *second = new SpellCheckSyntaxHighlighterDelegate;
    highlighter.addDelegate(first);
    highlighter.addDelegate(second);
    highlighter.rehighlight();

    // The block data is fetched once and read again after the delete, so it must outlive the
    // delegate that leaves. Entries are kept per delegate object, so two delegates of the same
    // class give a count of 2.
    const SyntaxHighlighterUserData *data = SyntaxHighlighterUserData::get(document.firstBlock());
    QVERIFY(data);
    QCOMPARE(data->delegateDataCount(), 2);
    delete first;
    QCOMPARE(data->delegateDataCount(), 1);
    QVERIFY(data->delegateData(second) != nullptr);
}

QTEST_MAIN(tst_SyntaxHighlighter)
#include "tst_syntaxhighlighter.moc"
