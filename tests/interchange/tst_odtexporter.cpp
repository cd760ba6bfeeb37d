/*
 * Exports a two-scene screenplay to ODT and checks the package, its paragraphs and the exporter's
 * options. Most tests go through exportParagraphs(), which writes the file, unzips it and returns
 * the paragraphs of content.xml, or a single marker string naming the stage that failed. Others
 * inspect the text document before it is written, convert the file with an installed office suite,
 * or make the write fail. The screenplay is rebuilt before each test, because some tests change
 * it.
 */
#include "core/aggregation.h"
#include "core/errorreport.h"
#include "document/deviceiofactory.h"
#include "document/queldadocument.h"
#include "core/zipfunctions.h"
#include "interchange/odtexporter.h"
#include "textexporttesting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace TextExportTesting;

class tst_OdtExporter : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void identityAndOptions();
    void writesAnOdfPackage();
    void sceneNumbersOnlyWhenAsked_data();
    void sceneNumbersOnlyWhenAsked();
    void neverPrintsTitlePageOrActBreaks();
    void officeSuiteOpensIt();
    void failedWriteKeepsTheExistingFile();

private:
    // Exports through a fresh exporter; the ODF paragraphs of the result.
    QStringList exportParagraphs(OdtExporter *exporter, const QString &fileName)
    {
        // Callers pass a new exporter, don't delete it and must not touch it after this call. The
        // deferred deletes are sent by hand because the test doesn't return to an event loop here.
        exporter->setDocument(QueldaDocument::instance());
        exporter->setFileName(fileName);
        const bool ok = exporter->write();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!ok)
            return { QStringLiteral("<failed>") };

        // The markers below are ordinary list entries, so a failed contains() check that prints
        // the list also shows which stage went wrong.
        QTemporaryDir unzipped;
        if (!unzipToFolder(QFileInfo(fileName), unzipped))
            return { QStringLiteral("<not a zip>") };
        QFile content(unzipped.filePath(QStringLiteral("content.xml")));
        if (!content.open(QIODevice::ReadOnly))
            return { QStringLiteral("<no content.xml>") };
        QString error;
        const QStringList paragraphs = odfParagraphs(content.readAll(), &error);
        if (!error.isEmpty())
            return { QStringLiteral("<bad xml: ") + error + QLatin1Char('>') };
        return paragraphs;
    }

    // Lives as long as the test object, so files stay from one test to the next; each test
    // therefore uses its own file name.
    QTemporaryDir m_dir;
};

void tst_OdtExporter::init()
{
    buildTwoScenes();
}

void tst_OdtExporter::identityAndOptions()
{
    // Created by its factory key, so the registration is tested along with the class. The cast
    // gives null for a missing or different exporter, which the check below catches.
    QObject *object = DeviceIOFactory::instance().exporterFactory().create(
        QByteArrayLiteral("Screenplay/Open Document Format"));
    std::unique_ptr<OdtExporter> exporter(qobject_cast<OdtExporter *>(object));
    QVERIFY(exporter != nullptr);
    QCOMPARE(exporter->formatName(), QStringLiteral("Open Document Format"));
    QCOMPARE(exporter->nameFilters(), QStringLiteral("Open Document Format (*.odt)"));
    QCOMPARE(exporter->fileNameExtension(), QStringLiteral("odt"));
    QVERIFY(!exporter->isPdfFormat());
    QVERIFY(exporter->requiresConfiguration());
    QVERIFY(!exporter->generateTitlePage());
    QVERIFY(!exporter->usePrintingPurpose());
    QVERIFY(!exporter->includeSceneNumbers());

    const Utils::ObjectConfig config = exporter->configuration();
    // The count pins the whole set of options; adding one to the exporter or its bases means
    // updating it.
    QCOMPARE(config.fields.size(), 8);
    QCOMPARE(config.fields.last().name, QStringLiteral("includeSceneNumbers"));
    QCOMPARE(config.fields.last().label,
        QStringLiteral("Include scene numbers in the generated document."));
}

void tst_OdtExporter::writesAnOdfPackage()
{
    const QString fileName = m_dir.filePath(QStringLiteral("night.odt"));
    const QStringList paragraphs = exportParagraphs(new OdtExporter, fileName);

    // An ODF package opens with the stored, uncompressed "mimetype" entry.
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const QByteArray mime = QByteArrayLiteral("application/vnd.oasis.opendocument.text");
    // A ZIP local file header has 30 fixed bytes, followed by the name. The name "mimetype" takes
    // 8, so the data starts at 30 + 8 = 38, provided there is no extra field. Finding the plain
    // text there shows that the entry comes first and is not compressed.
    QCOMPARE(bytes.left(4), QByteArray("PK\x03\x04", 4));
    // The length is given explicitly because the second byte is zero and would otherwise end the
    // string.
    QCOMPARE(bytes.mid(26, 2), QByteArray("\x08\x00", 2)); // name length
    QCOMPARE(bytes.mid(30, 8), QByteArrayLiteral("mimetype"));
    QCOMPARE(bytes.mid(38, mime.size()), mime);

    QVERIFY2(paragraphs.contains(QStringLiteral("INT. OFFICE - NIGHT")),
        qPrintable(paragraphs.join(QLatin1Char('\n'))));
    QVERIFY(paragraphs.contains(QStringLiteral("The lamps hum over empty desks.")));
    QVERIFY(paragraphs.contains(QStringLiteral("she left. i stayed.")));
    QVERIFY(paragraphs.contains(QStringLiteral("EXT. ROOF - NIGHT")));
}

// The list is searched for whole paragraphs, so "2. EXT. ROOF - NIGHT" can't satisfy the default
// row by containing the heading.
void tst_OdtExporter::sceneNumbersOnlyWhenAsked_data()
{
    QTest::addColumn<bool>("numbers");
    QTest::addColumn<QString>("heading");
    QTest::newRow("default") << false << QStringLiteral("EXT. ROOF - NIGHT");
    QTest::newRow("asked") << true << QStringLiteral("2. EXT. ROOF - NIGHT");
}

void tst_OdtExporter::sceneNumbersOnlyWhenAsked()
{
    QFETCH(bool, numbers);
    QFETCH(QString, heading);

    auto *exporter = new OdtExporter;
    exporter->setIncludeSceneNumbers(numbers);
    const QStringList paragraphs
        = exportParagraphs(exporter, m_dir.filePath(QStringLiteral("numbers.odt")));
    QVERIFY2(paragraphs.contains(heading), qPrintable(paragraphs.join(QLatin1Char('\n'))));
}

void tst_OdtExporter::neverPrintsTitlePageOrActBreaks()
{
    // Puts in a break and a logline first, so that their absence from the text proves something.
    QueldaDocument::instance()->screenplay()->insertBreakElement(Screenplay::Act, 1);
    QueldaDocument::instance()->screenplay()->setLogline(QStringLiteral("A night on the roof."));

    // No file is written here, so the exporter is deleted by hand.
    auto *exporter = new Preparing<OdtExporter>;
    exporter->setDocument(QueldaDocument::instance());
    QTextDocument document;
    QVERIFY(exporter->prepareTextDocument(&document));
    delete exporter;

    const QString text = document.toPlainText();
    QVERIFY2(!text.contains(QStringLiteral("Night Shift")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("A night on the roof.")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("ACT")), qPrintable(text));
    // QTextDocument uses this character in place of inline objects such as images, so none may
    // have been inserted.
    QVERIFY(!text.contains(QChar::ObjectReplacementCharacter));
}

void tst_OdtExporter::officeSuiteOpensIt()
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        QSKIP("soffice is not installed");

    const QString fileName = m_dir.filePath(QStringLiteral("convert.odt"));
    // Only the file matters here; the paragraphs are checked in writesAnOdfPackage().
    exportParagraphs(new OdtExporter, fileName);
    QTemporaryDir out;
    QProcess process;
    process.start(soffice,
        { QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("txt"),
            QStringLiteral("--outdir"), out.path(), fileName });
    // Two minutes instead of Qt's default 30 seconds, as an office suite can be slow to start.
    QVERIFY(process.waitForFinished(120000));
    QCOMPARE(process.exitCode(), 0);
    QFile text(out.filePath(QStringLiteral("convert.txt")));
    QVERIFY(text.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(text.readAll()).contains(QStringLiteral("The lamps hum")));
}

void tst_OdtExporter::failedWriteKeepsTheExistingFile()
{
    const QTemporaryDir dir;
    // A directory of its own, because the last check expects this file to be the only one in it.
    const QString fileName = dir.filePath(QStringLiteral("kept.odt"));
    {
        // The enclosing block closes the file, so the text is on disk before the exporter runs.
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("an earlier export");
    }

    auto *exporter = new ShortOfSpace<OdtExporter>;
    exporter->setDocument(QueldaDocument::instance());
    exporter->setFileName(fileName);
    // Fetched before write() and read before the deferred deletes are sent, while the exporter and
    // its report still exist.
    QPointer<ErrorReport> report = Aggregation::errorReport(exporter);
    QVERIFY(!exporter->write());
    QVERIFY2(report->errorMessage().contains(QStringLiteral("No space left on device")),
        qPrintable(report->errorMessage()));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QFile file(fileName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArrayLiteral("an earlier export"));
    // Nothing half-written is left beside it either.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { QStringLiteral("kept.odt") });
}

// QTextDocument needs fonts, and so a GUI application object.
QTEST_MAIN(tst_OdtExporter)

#include "tst_odtexporter.moc"
