/*
 * Checks how text document exporters turn the current screenplay into a QTextDocument: their
 * options, the choice between a layout for printing and one for display, and the tidying of
 * sentences and paragraphs. Each test fills a local document through plainText(), which calls
 * prepareTextDocument() directly, so no file is written. The script is shared through
 * QueldaDocument::instance() and is rebuilt by init() before each test. The last two tests guard
 * the rule that tidying must leave the writer's own script alone: one compares the script before
 * and after an export, the other looks at the copy that ScreenplayExportCopy makes.
 */
#include "core/undohub.h"
#include "core/utilsobjectconfig.h"
#include "document/queldadocument.h"
#include "formatting/screenplayformat.h"
#include "formatting/screenplaypagelayout.h"
#include "formatting/screenplaysceneblockdata.h"
#include "interchange/abstracttextdocumentexporter.h"
#include "interchange/odtexporter.h"
#include "interchange/pdfexporter.h"
#include "interchange/screenplayexportcopy.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneelement.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"
#include "textexporttesting.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QUndoStack>
#include <QtTest>

using namespace TextExportTesting;

// An exporter whose answers about printing and page breaks are plain fields, so that a test can
// try each combination. It also makes prepareTextDocument() public.
class TestTextExporter : public AbstractTextDocumentExporter
{
    Q_OBJECT
    Q_CLASSINFO("Format", "Test/Text Document")

public:
    Q_INVOKABLE explicit TestTextExporter(QObject *parent = nullptr)
        : AbstractTextDocumentExporter(parent)
    {
    }

    // Both fields are read when the base class asks, so they must be set before
    // prepareTextDocument() is called.
    bool printing = true;
    bool pageBreaks = false;

    bool generateTitlePage() const override { return false; }
    bool usePageBreaks() const override { return pageBreaks; }
    bool usePrintingPurpose() const override { return printing; }
    using AbstractTextDocumentExporter::prepareTextDocument;

protected:
    // No test here writes through this class, so the device is left untouched.
    bool doExport(QIODevice *) override { return false; }
};

class tst_AbstractTextDocumentExporter : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void defaultsAndForm();
    void sceneContentsCanBeLeftOut();
    void purposeFollowsTheAnswers_data();
    void purposeFollowsTheAnswers();
    void layoutUsesThePrintFormat();

    void tidyingAppliesToTheExportOnly_data();
    void tidyingAppliesToTheExportOnly();
    void untouchedScenesAreShared();

private:
    // Prepares the document and returns its text, or "<failed>" when preparation fails or the
    // exporter is none of the three classes. The cast to the exact class is needed because
    // prepareTextDocument() is reached through each subclass, not through the base pointer.
    // Preparing is a class template, which moc cannot give a meta-object of its own, hence
    // dynamic_cast for its two cases.
    static QString plainText(AbstractTextDocumentExporter *exporter, QTextDocument &document)
    {
        exporter->setDocument(QueldaDocument::instance());
        bool ok = false;
        if (auto *t = qobject_cast<TestTextExporter *>(exporter))
            ok = t->prepareTextDocument(&document);
        else if (auto *o = dynamic_cast<Preparing<OdtExporter> *>(exporter))
            ok = o->prepareTextDocument(&document);
        else if (auto *p = dynamic_cast<Preparing<PdfExporter> *>(exporter))
            ok = p->prepareTextDocument(&document);
        return ok ? document.toPlainText() : QStringLiteral("<failed>");
    }

    // The page break policies of the scenes' first paragraphs, in order.
    static QList<int> scenePageBreaks(QTextDocument &document)
    {
        QList<int> ret;
        // A block starts a scene when the block before it belongs to another element: blocks of A,
        // A, B, B give two entries, from the first and the third. For the very first block
        // previous() is invalid, so screenplayElementOf() has to cope with such a block.
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            ScreenplayElement *element = ScreenplaySceneBlockData::screenplayElementOf(block);
            if (element != nullptr
                && ScreenplaySceneBlockData::screenplayElementOf(block.previous()) != element)
                ret.append(int(block.blockFormat().pageBreakPolicy()));
        }
        return ret;
    }
};

void tst_AbstractTextDocumentExporter::init()
{
    // Qt Test runs this before each test function and each data row. Tests set a synopsis or a
    // page break on the shared document without taking it back, and rely on this rebuild.
    buildTwoScenes();
}

void tst_AbstractTextDocumentExporter::defaultsAndForm()
{
    TestTextExporter exporter;
    QCOMPARE(exporter.isIncludeSceneContents(), true);
    QCOMPARE(exporter.isUseSingleFont(), true);
    QCOMPARE(exporter.isListSceneCharacters(), false);
    QCOMPARE(exporter.isIncludeSceneSynopsis(), false);
    QCOMPARE(exporter.isIncludeSceneFeaturedImage(), false);
    QCOMPARE(exporter.isUseSceneColors(), false);
    QCOMPARE(exporter.isIncludeSceneComments(), false);
    QCOMPARE(exporter.isCapitalizeSentences(), false);
    QCOMPARE(exporter.isPolishParagraphs(), false);
    QVERIFY(exporter.requiresConfiguration());
    QVERIFY(!exporter.canCopyToClipboard());

    const Utils::ObjectConfig config = exporter.configuration();
    QStringList names;
    for (const Utils::ObjectConfigField &field : config.fields)
        names << field.name;
    // Compared as a list, so the order of the form fields counts as well as their names. Seven of
    // the nine options checked above are fields; capitalizeSentences and polishParagraphs are not.
    QCOMPARE(names,
        QStringList({ "listSceneCharacters", "includeSceneSynopsis", "includeSceneFeaturedImage",
            "useSceneColors", "includeSceneComments", "includeSceneContents", "useSingleFont" }));
    QCOMPARE(config.fields.last().group, QStringLiteral("Options"));
    QCOMPARE(config.fields.first().label, QStringLiteral("List characters for each scene"));

    // The editor's tidying settings are options, but not form fields.
    QVERIFY(exporter.setConfigurationValue(QStringLiteral("capitalizeSentences"), true));
    QCOMPARE(exporter.isCapitalizeSentences(), true);

    // Setting the value an option already has must not signal: true is the default, so the first
    // call leaves the count at 0 and the change to false brings it to 1.
    QSignalSpy spy(&exporter, &AbstractTextDocumentExporter::includeSceneContentsChanged);
    exporter.setIncludeSceneContents(true);
    QCOMPARE(spy.count(), 0);
    exporter.setIncludeSceneContents(false);
    QCOMPARE(spy.count(), 1);
}

void tst_AbstractTextDocumentExporter::sceneContentsCanBeLeftOut()
{
    TestTextExporter exporter;
    exporter.printing = false;
    QTextDocument full;
    const QString withContents = plainText(&exporter, full);
    // Shows that the line is there when contents are included; without this its absence further
    // down would prove nothing.
    QVERIFY2(withContents.contains(QStringLiteral("The lamps hum over empty desks.")),
        qPrintable(withContents));

    exporter.setIncludeSceneContents(false);
    exporter.setIncludeSceneSynopsis(true);
    QueldaDocument::instance()->screenplay()->elementAt(0)->scene()->setSynopsis(
        QStringLiteral("Mara checks the office."));
    // A fresh document, so that no text of the first run can be found in the second.
    QTextDocument headingsOnly;
    const QString text = plainText(&exporter, headingsOnly);
    QVERIFY2(text.contains(QStringLiteral("INT. OFFICE - NIGHT")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("EXT. ROOF - NIGHT")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Mara checks the office.")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("The lamps hum")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("Anyone here?")), qPrintable(text));
}

void tst_AbstractTextDocumentExporter::purposeFollowsTheAnswers_data()
{
    QTest::addColumn<bool>("printing");
    QTest::addColumn<bool>("pageBreaks");
    QTest::addColumn<bool>("contents");
    QTest::addColumn<bool>("laidOutForPrinting");

    // The rows follow the rule printing || (pageBreaks && contents). In the last row page breaks
    // are asked for, but with the contents left out the result is still a layout for display.
    QTest::newRow("printing") << true << false << true << true;
    QTest::newRow("display") << false << false << true << false;
    QTest::newRow("display with page breaks") << false << true << true << true;
    QTest::newRow("page breaks without contents") << false << true << false << false;
}

void tst_AbstractTextDocumentExporter::purposeFollowsTheAnswers()
{
    QFETCH(bool, printing);
    QFETCH(bool, pageBreaks);
    QFETCH(bool, contents);
    QFETCH(bool, laidOutForPrinting);

    // Only a layout for printing honours a scene's page break.
    QueldaDocument::instance()->screenplay()->elementAt(1)->setPageBreakBefore(true);

    TestTextExporter exporter;
    exporter.printing = printing;
    exporter.pageBreaks = pageBreaks;
    exporter.setIncludeSceneContents(contents);
    QTextDocument document;
    plainText(&exporter, document);
    const QList<int> policies = scenePageBreaks(document);
    // The text returned by plainText() is ignored here, so this is also what catches a failed
    // preparation, and it guards the at(1) below.
    QCOMPARE(policies.size(), 2);
    // The policy is a set of flags, so the one bit is tested rather than the whole value. Index 1
    // is the scene that was given the page break.
    QCOMPARE(bool(policies.at(1) & QTextFormat::PageBreak_AlwaysBefore), laidOutForPrinting);
}

void tst_AbstractTextDocumentExporter::layoutUsesThePrintFormat()
{
    QueldaDocument *doc = QueldaDocument::instance();
    // If both were the same object, the checks below could not tell which of them the layout had
    // used.
    QVERIFY(doc->printFormat() != doc->formatting());
    TestTextExporter exporter;
    QTextDocument document;
    plainText(&exporter, document);
    QCOMPARE(document.defaultFont(), doc->printFormat()->defaultFont());
    // Both sizes are rounded to whole units, so a fraction lost on the way does not fail the test.
    QCOMPARE(document.pageSize().toSize(),
        doc->printFormat()->pageLayout()->paperRect().size().toSize());
}

void tst_AbstractTextDocumentExporter::tidyingAppliesToTheExportOnly_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("capitalize");
    QTest::addColumn<bool>("polish");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("unexpected");

    // The same two lines before and after capitalizing. The search is case sensitive, so a text
    // holding one form does not match the other.
    const QStringList raw = { "she left. i stayed.", "he looks down at the street." };
    const QStringList capitalized = { "She left. I stayed.", "He looks down at the street." };
    const QString contd = QStringLiteral("BOB (CONT'D)");

    QTest::newRow("odt capitalized")
        << "odt" << true << false << capitalized << (raw + QStringList { contd });
    // Polishing adds the (CONT'D) to the cue but leaves the letter case alone, so the raw lines
    // are expected here and the capitalized ones are not.
    QTest::newRow("odt polished") << "odt" << false << true << (raw + QStringList { contd })
                                  << capitalized;
    QTest::newRow("pdf both") << "pdf" << true << true << (capitalized + QStringList { contd })
                              << raw;
    QTest::newRow("pdf neither") << "pdf" << false << false << raw
                                 << (capitalized + QStringList { contd });
}

void tst_AbstractTextDocumentExporter::tidyingAppliesToTheExportOnly()
{
    QFETCH(QString, format);
    QFETCH(bool, capitalize);
    QFETCH(bool, polish);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, unexpected);

    QueldaDocument *doc = QueldaDocument::instance();
    QUndoStack stack;
    // With an active stack in the hub, an undoable change to the script during the export would
    // show up in the stack's count.
    UndoHub::instance()->addStack(&stack);
    stack.setActive(true);
    const QStringList before = InterchangeTesting::documentDigest();
    Screenplay *screenplay = doc->screenplay();
    // Takes the screenplay's counter first, then one for each scene in order. Each element is
    // taken to have a scene, which holds for the script built by init().
    const auto counters = [screenplay] {
        QList<int> ret { screenplay->modificationCounter() };
        for (int row = 0; row < screenplay->elementCount(); ++row)
            ret << screenplay->elementAt(row)->scene()->modificationCounter();
        return ret;
    };
    const QList<int> countersBefore = counters();

    std::unique_ptr<AbstractTextDocumentExporter> exporter;
    if (format == QLatin1String("odt"))
        exporter = std::make_unique<Preparing<OdtExporter>>();
    else
        exporter = std::make_unique<Preparing<PdfExporter>>();
    exporter->setCapitalizeSentences(capitalize);
    exporter->setPolishParagraphs(polish);

    QTextDocument document;
    const QString text = plainText(exporter.get(), document);
    for (const QString &line : expected)
        QVERIFY2(text.contains(line), qPrintable(line + QStringLiteral(" missing in:\n") + text));
    for (const QString &line : unexpected)
        QVERIFY2(!text.contains(line), qPrintable(line + QStringLiteral(" found in:\n") + text));

    // The digest shows whether the content differs, the stack whether a command was pushed, and
    // the counters whether something was changed and then put back.
    QCOMPARE(InterchangeTesting::documentDigest(), before);
    QCOMPARE(stack.count(), 0);
    QCOMPARE(counters(), countersBefore);
    // The stack is a local variable, so the hub has to let go of it before the function ends.
    UndoHub::instance()->removeStack(&stack);
}

void tst_AbstractTextDocumentExporter::untouchedScenesAreShared()
{
    Screenplay *source = QueldaDocument::instance()->screenplay();
    const ScreenplayExportCopy copy(source, ScreenplayExportCopy::CapitalizeSentences);
    Screenplay *copied = copy.screenplay();
    QCOMPARE(copied->elementCount(), source->elementCount());
    // Both lower-case lines are in the second scene, so that is the one scene that capitalizing
    // changes.
    QCOMPARE(copy.changedSceneCount(), 1);

    // The first scene needs nothing and is shown as it is; the second is a
    // private copy with the document's numbering.
    QCOMPARE(copied->elementAt(0)->scene(), source->elementAt(0)->scene());
    // The pointers are compared, not the contents: a shared scene is the very same object, a
    // changed one must be another.
    QVERIFY(copied->elementAt(1)->scene() != source->elementAt(1)->scene());
    QCOMPARE(
        copied->elementAt(1)->resolvedSceneNumber(), source->elementAt(1)->resolvedSceneNumber());
    QCOMPARE(copied->elementAt(1)->scene()->heading()->text(),
        source->elementAt(1)->scene()->heading()->text());
    QCOMPARE(copied->title(), source->title());
    // The source still has its raw text, so the capitalizing went into the private copy.
    QCOMPARE(
        source->elementAt(1)->scene()->elementAt(1)->text(), QStringLiteral("she left. i stayed."));
}

// Laying out text needs fonts, and so a GUI application rather than a guiless one.
QTEST_MAIN(tst_AbstractTextDocumentExporter)

#include "tst_abstracttextdocumentexporter.moc"
