/*
 * Drives the PDF exporter from creation to finished file, then opens the result with QPdfDocument
 * and checks page count, metadata and extracted text. init() rebuilds the shared singleton
 * document before each test function and data row, so a test may change or clear it. Tests that
 * write a file hand a heap-allocated exporter to exportTo() and do not touch it afterwards. The
 * ones that need a failing write wrap the exporter in ShortOfSpace and check what is left on disk.
 * Output goes to one temporary directory, under a different file name in each test.
 */
#include "core/aggregation.h"
#include "core/errorreport.h"
#include "document/deviceiofactory.h"
#include "document/queldadocument.h"
#include "interchange/pdfexporter.h"
#include "textexporttesting.h"

#include <QDir>
#include <QFile>
#include <QPdfDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace TextExportTesting;

class tst_PdfExporter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void identityAndForm();
    void defaults();
    void newPageOptionsExcludeEachOther();
    void readsBackWithTitlePage_data();
    void readsBackWithTitlePage();
    void readsBackWithoutTitlePage();
    void emptyScreenplay();
    void leavesNoTemporaryFile();
    void failedWriteKeepsTheExistingFile();

private:
    // Writes and then delivers pending deferred deletions at once, since no event loop runs
    // between the steps of a test. The result is stored first because the exporter may be gone
    // when this returns; pass one made with new and do not use it again.
    bool exportTo(PdfExporter *exporter, const QString &fileName)
    {
        exporter->setDocument(QueldaDocument::instance());
        exporter->setFileName(fileName);
        const bool ok = exporter->write();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return ok;
    }
    // Looks in the system's temporary directory, which other processes share, so matching files
    // may already be there. Compare a listing from before with one from after instead of expecting
    // an empty one.
    static QStringList temporaryPdfs()
    {
        return QDir::temp().entryList({ QStringLiteral("quelda-pdfexporter-*") }, QDir::Files);
    }

    QTemporaryDir m_dir;
};

void tst_PdfExporter::initTestCase()
{
    // readsBackWithTitlePage() expects this name and version in the PDF's creator entry, so a
    // change here must be repeated there.
    QCoreApplication::setApplicationName(QStringLiteral("Quelda"));
    QCoreApplication::setApplicationVersion(QStringLiteral("3.2.0"));
}

void tst_PdfExporter::init()
{
    buildTwoScenes();
}

void tst_PdfExporter::identityAndForm()
{
    // The factory hands back a plain QObject. For an unknown format or another class the cast
    // gives null, and the check below ends the test before anything is dereferenced.
    QObject *object
        = DeviceIOFactory::instance().exporterFactory().create(QByteArrayLiteral("Screenplay/PDF"));
    std::unique_ptr<PdfExporter> exporter(qobject_cast<PdfExporter *>(object));
    QVERIFY(exporter != nullptr);
    QCOMPARE(exporter->formatName(), QStringLiteral("PDF"));
    QVERIFY(exporter->isPdfFormat());
    QVERIFY(exporter->requiresConfiguration());
    QVERIFY(!exporter->canCopyToClipboard());

    const Utils::ObjectConfig config = exporter->configuration();
    QStringList names;
    for (const Utils::ObjectConfigField &field : config.fields)
        names << field.name;
    // The lists are compared in order, so adding, removing or moving a configuration field fails
    // here too.
    QCOMPARE(names,
        QStringList({ "listSceneCharacters", "includeSceneSynopsis", "includeSceneFeaturedImage",
            "useSceneColors", "includeSceneComments", "includeSceneContents", "useSingleFont",
            "generateTitlePage", "includeLogline", "usePageBreaks", "includeSceneNumbers",
            "includeSceneIcons", "printEachSceneOnANewPage", "printEachActOnANewPage",
            "includeActBreaks", "watermark", "comment" }));
    QCOMPARE(config.fields.at(names.indexOf("watermark")).editor, QStringLiteral("TextBox"));
    QCOMPARE(config.fields.at(names.indexOf("printEachActOnANewPage")).note,
        QStringLiteral("Automatically includes act breaks in the generated PDF."));

    // Watermark and comment are asked for every export; the rest is kept.
    const QMetaObject *mo = exporter->metaObject();
    // A missing key has index -1 and yields an empty string. That is how the check on
    // generateTitlePage below shows that the option carries no persistence entry.
    const auto info = [mo](const char *key) {
        const int index = mo->indexOfClassInfo(key);
        return index < 0 ? QString() : QString::fromLatin1(mo->classInfo(index).value());
    };
    QCOMPARE(info("watermark_IsPersistent"), QStringLiteral("false"));
    QCOMPARE(info("comment_IsPersistent"), QStringLiteral("false"));
    QCOMPARE(info("generateTitlePage_IsPersistent"), QString());
    QCOMPARE(info("Keywords"), QStringLiteral("print"));
}

void tst_PdfExporter::defaults()
{
    PdfExporter exporter;
    QVERIFY(exporter.generateTitlePage());
    QVERIFY(!exporter.includeLogline());
    QVERIFY(exporter.usePageBreaks());
    QVERIFY(exporter.includeSceneNumbers());
    QVERIFY(exporter.includeSceneIcons());
    QVERIFY(!exporter.printEachSceneOnANewPage());
    QVERIFY(!exporter.printEachActOnANewPage());
    QVERIFY(!exporter.includeActBreaks());
    QVERIFY(exporter.usePrintingPurpose());
    QVERIFY(exporter.watermark().isEmpty());
    QVERIFY(exporter.comment().isEmpty());
}

void tst_PdfExporter::newPageOptionsExcludeEachOther()
{
    PdfExporter exporter;
    QList<QByteArray> order;
    // Both change signals append to one list, so the test sees which signals fired and also in
    // what order.
    connect(&exporter, &PdfExporter::printEachSceneOnANewPageChanged, this,
        [&order] { order << "scene"; });
    connect(
        &exporter, &PdfExporter::printEachActOnANewPageChanged, this, [&order] { order << "act"; });

    exporter.setPrintEachSceneOnANewPage(true);
    // The act option was already off, so switching the scene option on must not announce a change
    // to it.
    QCOMPARE(order, QList<QByteArray>({ "scene" }));

    order.clear();
    exporter.setPrintEachActOnANewPage(true);
    QVERIFY(exporter.printEachActOnANewPage());
    QVERIFY(!exporter.printEachSceneOnANewPage());
    // The option being set reports first and the one it switches off second; the reverse switch
    // below gives "scene", then "act".
    QCOMPARE(order, QList<QByteArray>({ "act", "scene" }));

    order.clear();
    exporter.setPrintEachSceneOnANewPage(true);
    QVERIFY(!exporter.printEachActOnANewPage());
    QCOMPARE(order, QList<QByteArray>({ "scene", "act" }));

    order.clear();
    // The exclusion works only when an option is switched on: switching one off does not switch
    // the other on, and a single signal is sent.
    exporter.setPrintEachSceneOnANewPage(false);
    QVERIFY(!exporter.printEachActOnANewPage());
    QCOMPARE(order, QList<QByteArray>({ "scene" }));
}

void tst_PdfExporter::readsBackWithTitlePage_data()
{
    QTest::addColumn<bool>("tidied");
    QTest::newRow("as written") << false;
    // The title page is drawn from the tidied copy when the pages are printed.
    QTest::newRow("tidied copy") << true;
}

void tst_PdfExporter::readsBackWithTitlePage()
{
    QFETCH(bool, tidied);
    const QString fileName = m_dir.filePath(QStringLiteral("titled.pdf"));
    auto *exporter = new PdfExporter;
    exporter->setCapitalizeSentences(tidied);
    exporter->setPolishParagraphs(tidied);
    QVERIFY(exportTo(exporter, fileName));

    QPdfDocument pdf;
    QCOMPARE(pdf.load(fileName), QPdfDocument::Error::None);
    // One title page plus one page that holds both short scenes.
    QCOMPARE(pdf.pageCount(), 2);
    QCOMPARE(
        pdf.metaData(QPdfDocument::MetaDataField::Title).toString(), QStringLiteral("Night Shift"));
    QCOMPARE(pdf.metaData(QPdfDocument::MetaDataField::Creator).toString(),
        QStringLiteral("Quelda 3.2.0 Printer"));

    const QString titlePage = pdf.getAllText(0).text();
    QVERIFY2(titlePage.contains(QStringLiteral("Night Shift")), qPrintable(titlePage));
    // Page indexes start at 0, so this is the title page. A scene heading found here would mean
    // that the script had not started on a new page.
    QVERIFY2(!titlePage.contains(QStringLiteral("OFFICE")), qPrintable(titlePage));
    // The title page carries no header repeating the title.
    QCOMPARE(titlePage.count(QStringLiteral("Night Shift")), 1);
    const QString script = pdf.getAllText(1).text();
    // The script page does repeat the title, in its header.
    QVERIFY2(script.contains(QStringLiteral("Night Shift")), qPrintable(script));
    QVERIFY2(script.contains(QStringLiteral("INT. OFFICE - NIGHT")), qPrintable(script));
    QVERIFY2(script.contains(QStringLiteral("Cold up here.")), qPrintable(script));
}

void tst_PdfExporter::readsBackWithoutTitlePage()
{
    auto *exporter = new PdfExporter;
    exporter->setGenerateTitlePage(false);
    exporter->setIncludeSceneNumbers(false);
    const QString fileName = m_dir.filePath(QStringLiteral("untitled.pdf"));
    QVERIFY(exportTo(exporter, fileName));

    QPdfDocument pdf;
    QCOMPARE(pdf.load(fileName), QPdfDocument::Error::None);
    // One page fewer than with the title page, so the script itself now starts at index 0.
    QCOMPARE(pdf.pageCount(), 1);
    const QString page = pdf.getAllText(0).text();
    QVERIFY2(page.contains(QStringLiteral("INT. OFFICE - NIGHT")), qPrintable(page));
    QVERIFY2(page.contains(QStringLiteral("The lamps hum over empty desks.")), qPrintable(page));
    // Without a title page, page one has its header like every other page.
    QVERIFY2(page.contains(QStringLiteral("Night Shift")), qPrintable(page));
}

void tst_PdfExporter::emptyScreenplay()
{
    // Undoes the scenes that init() has just built.
    InterchangeTesting::clearDocument();
    auto *exporter = new PdfExporter;
    exporter->setGenerateTitlePage(false);
    const QString fileName = m_dir.filePath(QStringLiteral("empty.pdf"));
    QVERIFY(exportTo(exporter, fileName));

    QPdfDocument pdf;
    QCOMPARE(pdf.load(fileName), QPdfDocument::Error::None);
    // Having nothing to print is not an error: the export succeeds and the PDF still has one blank
    // or header-only page.
    QCOMPARE(pdf.pageCount(), 1);
}

void tst_PdfExporter::leavesNoTemporaryFile()
{
    const QStringList before = temporaryPdfs();
    QVERIFY(exportTo(new PdfExporter, m_dir.filePath(QStringLiteral("clean.pdf"))));
    QCOMPARE(temporaryPdfs(), before);

    // The failing path has to clean up as well, so the same listing is expected after a write that
    // runs out of space.
    auto *failing = new ShortOfSpace<PdfExporter>;
    QVERIFY(!exportTo(failing, m_dir.filePath(QStringLiteral("failed.pdf"))));
    QCOMPARE(temporaryPdfs(), before);
}

void tst_PdfExporter::failedWriteKeepsTheExistingFile()
{
    const QString fileName = m_dir.filePath(QStringLiteral("kept.pdf"));
    {
        // The inner scope closes the file, which flushes its content before the exporter turns to
        // the same path.
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("an earlier export");
    }

    auto *exporter = new ShortOfSpace<PdfExporter>;
    exporter->budget = 2000;
    exporter->setDocument(QueldaDocument::instance());
    exporter->setFileName(fileName);
    // The steps of exportTo() are spelled out here because the error report has to be read after
    // write() but before deferred deletions are delivered. The QPointer turns null if the report
    // is deleted.
    QPointer<ErrorReport> report = Aggregation::errorReport(exporter);
    QVERIFY(!exporter->write());
    QVERIFY2(report->errorMessage().contains(QStringLiteral("No space left on device")),
        qPrintable(report->errorMessage()));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QFile file(fileName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The old 17 bytes must survive whole: neither truncated nor partly overwritten by the failed
    // export.
    QCOMPARE(file.readAll(), QByteArrayLiteral("an earlier export"));
}

QTEST_MAIN(tst_PdfExporter)

#include "tst_pdfexporter.moc"
