/*
 * Runs report generators on the shared document and reads back the PDF or ODT files they write, or
 * checks that a file already there survived. Small reports derived from the base class take its
 * hooks: one fills a text document, one paints and writes its output directly, one declares no
 * title. A test sets flags on a report, calls generate(), and reads the error and the recorded
 * values before it flushes the deferred deletions, because a run ends with the generator scheduled
 * for deletion. Other tests hold up the writing thread to see what the calling thread can do in
 * the meantime.
 */
#include "core/aggregation.h"
#include "core/errorreport.h"
#include "core/progressreport.h"
#include "document/queldadocument.h"
#include "model/screenplay/screenplay.h"
#include "document/abstractreportgenerator.h"
#include "reporttesting.h"

#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QImage>
#include <QPdfDocument>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QPrinter>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <functional>

using namespace ReportTesting;

// A report of a few lines: "pages" paragraphs each on a page of its own, an
// optional image, a failure on request and an ODT polish that marks the
// content.
class LinesTestReport : public AbstractReportGenerator
{
    Q_OBJECT
    Q_CLASSINFO("Title", "Lines Report")
    Q_CLASSINFO("Description", "Some lines.")
    Q_CLASSINFO("lines_FieldGroup", "Options")
    Q_CLASSINFO("lines_FieldLabel", "Lines")
    Q_CLASSINFO("lines_FieldEditor", "TextBox")

public:
    explicit LinesTestReport(QObject *parent = nullptr)
        : AbstractReportGenerator(parent)
    {
    }

    // Setting an equal list emits nothing, as QML bindings expect of a property with a change
    // signal.
    Q_PROPERTY(QStringList lines READ lines WRITE setLines NOTIFY linesChanged)
    void setLines(const QStringList &value)
    {
        if (m_lines == value)
            return;
        m_lines = value;
        emit linesChanged();
    }
    QStringList lines() const { return m_lines; }

    // Not in the form: not designable, not stored, read-only.
    Q_PROPERTY(bool hidden MEMBER m_hidden DESIGNABLE false)
    Q_PROPERTY(bool transient MEMBER m_transient STORED false)
    Q_PROPERTY(int count READ count CONSTANT)
    int count() const { return int(m_lines.size()); }

    // Writable, stored and designable by default, so unlike the three above it belongs in the
    // form, even without a FieldLabel of its own.
    Q_PROPERTY(QList<int> numbers MEMBER m_numbers)

    using AbstractReportGenerator::insertIntoFileName;

    // Makes doGenerate() fail before it inserts anything. With failure empty no message is set,
    // and the base class has to supply one.
    bool fail = false;
    QString failure;
    bool withImage = false;
    bool polish = false;
    // Left margin of every line, in pixels.
    qreal indent = 0;
    // Run where the document is about to be written, on the thread that writes it.
    std::function<void()> whileWriting;
    // Null until a writing hook has run. Tests read it after generate() has returned, when the
    // writing is over, so it needs no lock.
    QThread *writingThread = nullptr;

signals:
    void linesChanged();

protected:
    // Called on the way to a PDF, with configureOdfWriter() as its counterpart for ODT. Both lead
    // to aboutToWrite(), so a test can hold up or observe either format in the same way.
    void configureTextDocumentPrinter(QTextDocumentPagedPrinter *, QTextDocument *) override
    {
        aboutToWrite();
    }
    void configureOdfWriter(QTextDocumentWriter *, QTextDocument *) override { aboutToWrite(); }

    // Puts line i on page i, both counted from zero: three lines give three pages. With no lines
    // the document keeps its single empty paragraph, the case blankPdfIsNoSuccess() needs.
    bool doGenerate(QTextDocument *document) override
    {
        if (fail) {
            // The run must keep a message set here and not replace it with its general one.
            if (!failure.isEmpty())
                error()->setErrorMessage(failure);
            return false;
        }
        QTextCursor cursor(document);
        for (int i = 0; i < m_lines.size(); ++i) {
            QTextBlockFormat format;
            format.setLeftMargin(indent);
            if (i > 0)
                format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            // A new text document already holds one empty block. The first line takes that block
            // over; inserting another would leave an empty paragraph at the top.
            if (i == 0)
                cursor.setBlockFormat(format);
            else
                cursor.insertBlock(format);
            cursor.insertText(m_lines.at(i));
        }
        if (withImage) {
            QImage image(16, 16, QImage::Format_RGB32);
            image.fill(Qt::red);
            // The resource is found again by its name, so the name given to the image format below
            // has to be the same. Nothing is read from disk.
            document->addResource(QTextDocument::ImageResource, QUrl("red.png"), image);
            QTextImageFormat format;
            format.setName("red.png");
            cursor.insertImage(format);
        }
        return true;
    }

    bool canPolishOdfContent() const override { return polish; }
    // The attribute on the root element is the mark by which polishedOdtKeepsEveryEntry() sees
    // that the changed content was written back into the package.
    bool polishOdfContent(QDomDocument &content) override
    {
        content.documentElement().setAttribute("polished", "yes");
        return true;
    }

private:
    // Runs on whichever thread writes the document. The thread is noted before the callback runs,
    // since the callback may block for a long time.
    void aboutToWrite()
    {
        writingThread = QThread::currentThread();
        if (whileWriting)
            whileWriting();
    }

    QStringList m_lines;
    bool m_hidden = false;
    bool m_transient = false;
    QList<int> m_numbers;
};

// Paints its PDF page itself (through a QPdfWriter or a QPrinter) and writes
// its second format straight to the file.
class DirectTestReport : public AbstractReportGenerator
{
    Q_OBJECT
    Q_CLASSINFO("Title", "Direct Report")

public:
    explicit DirectTestReport(QObject *parent = nullptr)
        : AbstractReportGenerator(parent)
    {
    }

    // Chooses between the two directPrintToPdf() overloads: true paints on a QPdfWriter, false on
    // a QPrinter. The creator recorded in the PDF tells which one was used.
    bool pdfWriter = false;
    bool fail = false;
    // Set only by doGenerate(), so it stays false as long as the run takes a direct path.
    bool textDocumentBuilt = false;

protected:
    bool usePdfWriter() const override { return pdfWriter; }
    bool canDirectPrintToPdf() const override { return true; }
    bool directPrintToPdf(QPdfWriter *writer) override { return paint(writer); }
    bool directPrintToPdf(QPrinter *printer) override { return paint(printer); }
    bool canDirectExportToOdf() const override { return true; }
    bool directExportToOdf(QIODevice *file) override
    {
        // Written even when the run is to fail, so that a failed run has partial output, which
        // must not end up in the target file.
        file->write("direct");
        return !fail;
    }
    bool doGenerate(QTextDocument *) override
    {
        textDocumentBuilt = true;
        return true;
    }

private:
    // Both PDF devices derive from QPagedPaintDevice, so one function serves them. A failure is
    // reported only after the page is painted and the painter ended, which leaves a finished page
    // behind that the run still has to throw away.
    bool paint(QPagedPaintDevice *device)
    {
        QPainter painter(device);
        painter.drawText(QPointF(100, 100), QStringLiteral("Painted page."));
        painter.end();
        return !fail;
    }
};

// Has no class info at all, to show what the base class falls back on.
class NamelessTestReport : public AbstractReportGenerator
{
    Q_OBJECT

public:
    explicit NamelessTestReport(QObject *parent = nullptr)
        : AbstractReportGenerator(parent)
    {
    }
};

// Qt Test runs the slots in the order of their declaration, and a test with a _data slot once for
// each of its rows.
class tst_AbstractReportGenerator : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void identity();
    void formatSwitchRenames_data();
    void formatSwitchRenames();
    void configurationForm();
    void summarizeList_data();
    void summarizeList();
    void summarizeTags_data();
    void summarizeTags();
    void insertIntoFileName_data();
    void insertIntoFileName();
    void personalizeWithoutChangeStaysQuiet();
    void refusedTargets_data();
    void refusedTargets();
    void pdfReadsBack();
    void odtIsAValidPackage();
    void polishedOdtKeepsEveryEntry();
    void failedRunKeepsTheExistingFile_data();
    void failedRunKeepsTheExistingFile();
    void blankPdfIsNoSuccess_data();
    void blankPdfIsNoSuccess();
    void runEndsTheGenerator();
    void directPaths_data();
    void directPaths();
    void writesOffTheCallingThread_data();
    void writesOffTheCallingThread();
    void callingThreadTurnsWhileWriting();
    void releasedMidwayStillWrites();
    void programClosingMidwayWritesNothing_data();
    void programClosingMidwayWritesNothing();

private:
    // The caller does not delete the report: generate() and discard() both end with its deletion
    // being scheduled. The two default lines give a PDF of two pages.
    LinesTestReport *newReport(const QString &fileName)
    {
        auto *report = new LinesTestReport;
        report->setDocument(QueldaDocument::instance());
        report->setFileName(fileName);
        report->setLines({ "First line.", "Second line." });
        return report;
    }

    // Shared by several tests and kept until the end. pdfReadsBack() expects no file but its own
    // in it, so tests that write here have to be declared after that one.
    QTemporaryDir m_dir;
};

// The creator text of the PDFs is made from these two, as in "Quelda 3.2.0 Printer".
void tst_AbstractReportGenerator::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Quelda"));
    QCoreApplication::setApplicationVersion(QStringLiteral("3.2.0"));
}

// Runs before each data row too. The title has to be set each time, since it leads the PDF titles
// and pdfReadsBack() empties it.
void tst_AbstractReportGenerator::init()
{
    QueldaDocument::instance()->reset();
    QueldaDocument::instance()->screenplay()->setTitle(QStringLiteral("Night Shift"));
}

// These reports are never run, so nothing schedules their deletion and they can live on the stack.
void tst_AbstractReportGenerator::identity()
{
    LinesTestReport report;
    QCOMPARE(report.title(), QStringLiteral("Lines Report"));
    QCOMPARE(report.name(), QStringLiteral("Lines Report"));
    QCOMPARE(report.description(), QStringLiteral("Some lines."));
    QCOMPARE(report.format(), AbstractReportGenerator::PdfFormat);
    QCOMPARE(report.formatDescription(AbstractReportGenerator::OpenDocumentFormat),
        QStringLiteral("Open Document Format"));
    QCOMPARE(report.formatDescription(AbstractReportGenerator::PdfFormat),
        QStringLiteral("PDF Format"));

    // Without a title the name falls back to "Report", while the title itself stays empty.
    NamelessTestReport nameless;
    QCOMPARE(nameless.name(), QStringLiteral("Report"));
    QVERIFY(nameless.title().isEmpty());
    QVERIFY(nameless.icon().isNull());
}

void tst_AbstractReportGenerator::formatSwitchRenames_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("expected");

    QTest::newRow("pdf to odt") << "/out/Story - Location Report.pdf"
                                << int(AbstractReportGenerator::OpenDocumentFormat)
                                << "/out/Story - Location Report.odt";
    // Only the last suffix is exchanged. Cutting at the first dot would turn the name into
    // "v1.odt".
    QTest::newRow("dotted base name") << "/out/v1.2 Report.pdf"
                                      << int(AbstractReportGenerator::OpenDocumentFormat)
                                      << "/out/v1.2 Report.odt";
    QTest::newRow("empty stays empty")
        << "" << int(AbstractReportGenerator::OpenDocumentFormat) << "";
    QTest::newRow("back to pdf") << "/out/Story.odt" << int(AbstractReportGenerator::PdfFormat)
                                 << "/out/Story.pdf";
    // The report makes the file: its name must be valid on every system it may travel to.
    QTest::newRow("name made safe")
        << "/out/Act 1: Pilot?.pdf" << int(AbstractReportGenerator::OpenDocumentFormat)
        << "/out/Act 1 Pilot.odt";
    // Windows reserves "aux" for a device whatever the suffix, so an underscore is added to the
    // base name.
    QTest::newRow("device name") << "/out/aux.pdf" << int(AbstractReportGenerator::PdfFormat)
                                 << "/out/aux_.pdf";
}

void tst_AbstractReportGenerator::formatSwitchRenames()
{
    QFETCH(QString, fileName);
    QFETCH(int, format);
    QFETCH(QString, expected);

    LinesTestReport report;
    // A new report starts as PDF, so for the rows that expect a PDF it is first moved to ODT;
    // otherwise the switch below would change nothing. This happens before the name is set and so
    // cannot rename it.
    if (format == AbstractReportGenerator::PdfFormat)
        report.setFormat(AbstractReportGenerator::OpenDocumentFormat);
    report.setFileName(fileName);
    report.setFormat(AbstractReportGenerator::Format(format));
    QCOMPARE(report.fileName(), expected);
    QCOMPARE(report.fileNameExtension(), format == AbstractReportGenerator::PdfFormat ? "pdf" : "odt");
}

void tst_AbstractReportGenerator::configurationForm()
{
    LinesTestReport report;
    const Utils::ObjectConfig config = report.configuration();
    QStringList names;
    for (const Utils::ObjectConfigField &field : config.fields)
        names << field.name;
    // The properties of the base class come first, then those of the derived class in the order of
    // their declaration. hidden, transient and count are missing for the reasons given at their
    // declarations.
    QCOMPARE(names, QStringList({ "watermark", "comment", "lines", "numbers" }));
    QCOMPARE(config.fields.at(0).group, QStringLiteral("Basic"));
    QCOMPARE(config.fields.at(0).label, QStringLiteral("Watermark text, if enabled. (PDF Only)"));
    QCOMPARE(config.fields.at(1).label,
        QStringLiteral("Comment text for use with header & footer. (PDF Only)"));
    QCOMPARE(config.fields.at(2).group, QStringLiteral("Options"));

    QVERIFY(report.setConfigurationValue("lines", QStringList { "A" }));
    QCOMPARE(report.getConfigurationValue("lines").toStringList(), QStringList { "A" });
    // A list of numbers from QML arrives as doubles.
    QVERIFY(report.setConfigurationValue("numbers", QVariantList { 3.0, 1.0 }));
    QCOMPARE(report.getConfigurationValue("numbers").value<QList<int>>(), QList<int>({ 3, 1 }));
    // An unknown name is refused on writing and gives an invalid value on reading.
    QVERIFY(!report.setConfigurationValue("missing", 1));
    QVERIFY(!report.getConfigurationValue("missing").isValid());
}

void tst_AbstractReportGenerator::summarizeList_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << QStringList() << "";
    QTest::newRow("one") << QStringList { "A" } << "A";
    QTest::newRow("three") << QStringList { "A", "B", "C" } << "A, B, C";
    // Up to three items are written out. From four on the first three are named and the rest
    // counted: five items leave 5 - 3 = 2 more.
    QTest::newRow("four") << QStringList { "A", "B", "C", "D" } << "A, B, C and 1 more";
    QTest::newRow("five") << QStringList { "A", "B", "C", "D", "E" } << "A, B, C and 2 more";
}

void tst_AbstractReportGenerator::summarizeList()
{
    QFETCH(QStringList, items);
    QFETCH(QString, expected);
    QCOMPARE(AbstractReportGenerator::summarizeList(items), expected);
}

void tst_AbstractReportGenerator::summarizeTags_data()
{
    QTest::addColumn<QStringList>("tags");
    QTest::addColumn<QString>("expected");
    // The group is compared without regard to case and named once at the end. Two tags are written
    // out and the others counted, here 3 - 2 = 1 more.
    QTest::newRow("one group, any case")
        << QStringList { "Act/one", "ACT/two", "act/three" } << "One, Two & 1 more from Act beats";
    // Each word of the tag gets a capital, but only the first letter of the group is shown raised
    // here.
    QTest::newRow("one tag") << QStringList { "story/the hook" } << "The Hook from Story beats";
    // Blanks around the group and around the tag are dropped, so both tags belong to the same
    // group.
    QTest::newRow("two tags") << QStringList { " story / hook ", "Story/setup" }
                              << "Hook, Setup from Story beats";
    QTest::newRow("five tags") << QStringList { "s/a", "s/b", "s/c", "s/d", "s/e" }
                               << "A, B & 3 more from S beats";
    // Without one group common to all, the tags are joined just as they were given, with no
    // capitals and no count.
    QTest::newRow("groups differ") << QStringList { "a/x", "b/y" } << "a/x, b/y";
    QTest::newRow("no group") << QStringList { "x", "y" } << "x, y";
    QTest::newRow("one without a group") << QStringList { "a/x", "y" } << "a/x, y";
    // Nothing before the slash does not count as a common group, though both tags agree in it.
    QTest::newRow("empty group") << QStringList { "/x", "/y" } << "/x, /y";
    QTest::newRow("none") << QStringList() << "";
}

void tst_AbstractReportGenerator::summarizeTags()
{
    QFETCH(QStringList, tags);
    QFETCH(QString, expected);
    QCOMPARE(AbstractReportGenerator::summarizeTags(tags), expected);
}

void tst_AbstractReportGenerator::insertIntoFileName_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("expected");

    // The words go right before the report's name, "Lines Report", when the file name contains it.
    QTest::newRow("before the name") << "/out/Screenplay - Lines Report.pdf" << "Anna"
                                     << "/out/Screenplay - Anna Lines Report.pdf";
    QTest::newRow("name missing") << "/out/Screenplay.pdf" << "Anna"
                                  << "/out/Screenplay - Anna.pdf";
    // The name is searched for with its exact case, so this one counts as missing and the words go
    // to the end after a dash.
    QTest::newRow("name in another case") << "/out/lines report.odt" << "Anna"
                                          << "/out/lines report - Anna.odt";
    QTest::newRow("separators in words") << "/out/Story - Lines Report.pdf" << "a/x, b\\y"
                                         << "/out/Story - a-x, b-y Lines Report.pdf";
    // Each slash becomes a dash and each pair of dots a single dot: "../../etc/passwd" turns into
    // ".-.-etc-passwd", which is one plain part of a file name.
    QTest::newRow("climbing words") << "/out/Story.pdf" << "../../etc/passwd"
                                    << "/out/Story - .-.-etc-passwd.pdf";
}

void tst_AbstractReportGenerator::insertIntoFileName()
{
    QFETCH(QString, fileName);
    QFETCH(QString, words);
    QFETCH(QString, expected);

    LinesTestReport report;
    const QString result = report.insertIntoFileName(fileName, words);
    QCOMPARE(result, expected);
    // Whatever the words contain, the file must stay in its folder.
    QCOMPARE(QFileInfo(result).absolutePath(), QFileInfo(fileName).absolutePath());
}

// This report adds nothing of its own to the name, so the name stays as it is and listeners must
// not be told of a change.
void tst_AbstractReportGenerator::personalizeWithoutChangeStaysQuiet()
{
    LinesTestReport report;
    report.setFileName(m_dir.filePath("quiet.pdf"));
    QSignalSpy spy(&report, &AbstractDeviceIO::fileNameChanged);
    report.personalizeFileName();
    QCOMPARE(spy.count(), 0);
}

void tst_AbstractReportGenerator::refusedTargets_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("message");

    QTest::newRow("empty name") << "" << "Cannot export to an empty file.";
    // The folder is not there and the run must not create it.
    const QString missing = m_dir.filePath("missing/folder/report.pdf");
    QTest::newRow("missing folder")
        << missing << QStringLiteral("Could not open file '%1' for writing.").arg(missing);
}

void tst_AbstractReportGenerator::refusedTargets()
{
    QFETCH(QString, fileName);
    QFETCH(QString, message);

    // A QPointer turns null when the report is deleted, which the last check waits for.
    QPointer<LinesTestReport> report = newReport(fileName);
    QVERIFY(!report->generate());
    // Has to be read before the flush, since the error belongs to the report and goes with it. A
    // refused run ends its generator just as a completed one does.
    QCOMPARE(Aggregation::errorReport(report)->errorMessage(), message);
    flushDeferredDeletes();
    QVERIFY(report.isNull());
}

void tst_AbstractReportGenerator::pdfReadsBack()
{
    const QString fileName = m_dir.filePath("lines.pdf");
    LinesTestReport *report = newReport(fileName);
    report->setLines({ "First line.", "Second line.", "Third line." });
    QVERIFY(report->generate());
    flushDeferredDeletes();

    QVERIFY(readFile(fileName).startsWith("%PDF-1.6"));
    QPdfDocument pdf;
    QCOMPARE(pdf.load(fileName), QPdfDocument::Error::None);
    QCOMPARE(pdf.pageCount(), 3);
    QCOMPARE(pdf.metaData(QPdfDocument::MetaDataField::Title).toString(),
        QStringLiteral("Night Shift - Lines Report"));
    QCOMPARE(pdf.metaData(QPdfDocument::MetaDataField::Creator).toString(),
        QStringLiteral("Quelda 3.2.0 Printer"));
    // Pages are counted from zero, so this is the second page, where the page break has put the
    // second line.
    QVERIFY(pdf.getAllText(1).text().contains(QStringLiteral("Second line.")));

    // No temporary file is left beside the report.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden),
        QStringList { QStringLiteral("lines.pdf") });

    // An empty screenplay title still leads the document title.
    QueldaDocument::instance()->screenplay()->setTitle(QString());
    // Loading into the same QPdfDocument replaces the document read before.
    const QString untitled = m_dir.filePath("untitled.pdf");
    QVERIFY(newReport(untitled)->generate());
    flushDeferredDeletes();
    QCOMPARE(pdf.load(untitled), QPdfDocument::Error::None);
    QCOMPARE(pdf.metaData(QPdfDocument::MetaDataField::Title).toString(),
        QStringLiteral(" - Lines Report"));
}

void tst_AbstractReportGenerator::odtIsAValidPackage()
{
    const QString fileName = m_dir.filePath("lines.odt");
    LinesTestReport *report = newReport(fileName);
    report->setFormat(AbstractReportGenerator::OpenDocumentFormat);
    QVERIFY(report->generate());
    flushDeferredDeletes();

    const QList<ZipEntry> entries = zipEntries(fileName);
    QVERIFY(!entries.isEmpty());
    // The OpenDocument package format wants this entry first, so that a reader can tell the file
    // type from the first bytes.
    QCOMPARE(entries.first().name, QStringLiteral("mimetype"));
    QCOMPARE(entries.first().data, QByteArray("application/vnd.oasis.opendocument.text"));
    const auto content = std::find_if(entries.begin(), entries.end(),
        [](const ZipEntry &e) { return e.name == QStringLiteral("content.xml"); });
    QVERIFY(content != entries.end());
    QVERIFY(content->data.contains("Second line."));
}

// Polishing changes content.xml inside a finished package. The test checks that the other entries,
// the picture among them, are carried over and that the package still begins as the format
// demands.
void tst_AbstractReportGenerator::polishedOdtKeepsEveryEntry()
{
    const QString fileName = m_dir.filePath("polished.odt");
    LinesTestReport *report = newReport(fileName);
    report->setFormat(AbstractReportGenerator::OpenDocumentFormat);
    report->withImage = true;
    report->polish = true;
    QVERIFY(report->generate());
    flushDeferredDeletes();

    const QList<ZipEntry> entries = zipEntries(fileName);
    QStringList names;
    for (const ZipEntry &entry : entries)
        names << entry.name;
    QCOMPARE(names.first(), QStringLiteral("mimetype"));
    // Stored, not deflated.
    QCOMPARE(entries.first().method, 0);
    QCOMPARE(entries.first().data, QByteArray("application/vnd.oasis.opendocument.text"));
    QVERIFY2(names.contains("META-INF/manifest.xml"), qPrintable(names.join(' ')));
    // The image inserted by the report is written as an entry below Pictures/. Its exact name is
    // left open.
    QVERIFY2(std::any_of(names.begin(), names.end(),
                 [](const QString &name) { return name.startsWith("Pictures/"); }),
        qPrintable(names.join(' ')));

    // names was filled from entries in the same order, so an index into one is valid for the
    // other.
    const ZipEntry content = entries.at(names.indexOf("content.xml"));
    QDomDocument dom;
    QVERIFY(dom.setContent(content.data));
    QCOMPARE(dom.documentElement().attribute("polished"), QStringLiteral("yes"));
    QVERIFY(content.data.contains("Second line."));
}

void tst_AbstractReportGenerator::failedRunKeepsTheExistingFile_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<bool>("ownMessage");

    // "Silent" means that doGenerate() fails without a message, so the general one with the file
    // name is expected.
    QTest::newRow("pdf, silent") << int(AbstractReportGenerator::PdfFormat) << "" << false;
    QTest::newRow("odt, silent") << int(AbstractReportGenerator::OpenDocumentFormat) << "" << false;
    QTest::newRow("pdf, reported")
        << int(AbstractReportGenerator::PdfFormat) << "Nothing to report." << true;
}

void tst_AbstractReportGenerator::failedRunKeepsTheExistingFile()
{
    QFETCH(int, format);
    QFETCH(QString, failure);
    QFETCH(bool, ownMessage);

    // A folder of its own for each row, so that the listing at the end can show any file the run
    // left behind.
    const QTemporaryDir dir;
    const QString fileName = dir.filePath(
        format == AbstractReportGenerator::PdfFormat ? "kept.pdf" : "kept.odt");
    {
        // The block closes the file, which writes out its content before the report is run on the
        // same name.
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("earlier report");
    }

    LinesTestReport *report = newReport(fileName);
    report->setFormat(AbstractReportGenerator::Format(format));
    report->fail = true;
    report->failure = failure;
    QVERIFY(!report->generate());
    const QString expected = ownMessage
        ? failure
        : QStringLiteral("Could not write file '%1'.").arg(fileName);
    QCOMPARE(Aggregation::errorReport(report)->errorMessage(), expected);
    flushDeferredDeletes();

    // Unchanged content and a folder with just this one file together show that the failed run
    // neither touched the target nor left a temporary file.
    QCOMPARE(readFile(fileName), QByteArray("earlier report"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
        QStringList { QFileInfo(fileName).fileName() });
}

void tst_AbstractReportGenerator::blankPdfIsNoSuccess_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<qreal>("indent");

    // Each printed a page with nothing on it but its header and footer, and called it done.
    QTest::newRow("no content") << QStringList() << 0.0;
    // Two pages, each with an empty paragraph: the number of pages alone does not make a report.
    QTest::newRow("empty paragraphs") << QStringList { "", "" } << 0.0;
    // The left margin pushes the text far beyond the right edge, so the document has text but none
    // of it is on the page.
    QTest::newRow("text beside the page") << QStringList { "Far away." } << 100000.0;
}

void tst_AbstractReportGenerator::blankPdfIsNoSuccess()
{
    QFETCH(QStringList, lines);
    QFETCH(qreal, indent);

    const QTemporaryDir dir;
    const QString fileName = dir.filePath("blank.pdf");
    {
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("earlier report");
    }

    LinesTestReport *report = newReport(fileName);
    report->setLines(lines);
    report->indent = indent;
    // The run counts as failed even though a PDF could be made, and the earlier file must stay, as
    // after any failed run.
    QVERIFY(!report->generate());
    QCOMPARE(Aggregation::errorReport(report)->errorMessage(),
        QStringLiteral("The report came out blank: none of its content fits on its pages."));
    flushDeferredDeletes();
    QCOMPARE(readFile(fileName), QByteArray("earlier report"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "blank.pdf" });

    // Within the page the same lines are a report.
    LinesTestReport *near = newReport(fileName);
    // Uses the same target on purpose: now the earlier file is replaced, and a margin of 40 pixels
    // keeps the text on the page.
    near->setLines({ "Near." });
    near->indent = 40;
    QVERIFY(near->generate());
    flushDeferredDeletes();
    QPdfDocument pdf;
    QCOMPARE(pdf.load(fileName), QPdfDocument::Error::None);
    QVERIFY(pdf.getAllText(0).text().contains(QStringLiteral("Near.")));
}

void tst_AbstractReportGenerator::runEndsTheGenerator()
{
    QPointer<LinesTestReport> report = newReport(m_dir.filePath("once.pdf"));
    // The spy keeps its count after the report is gone, so it can be read at the end. One signal
    // is expected for the whole run.
    QSignalSpy aboutToDelete(report.data(), &AbstractReportGenerator::aboutToDelete);
    QVERIFY(report->generate());
    // Still readable right after the run.
    QVERIFY(!report.isNull());
    QVERIFY(Aggregation::errorReport(report)->errorMessage().isEmpty());
    flushDeferredDeletes();
    QVERIFY(report.isNull());
    QCOMPARE(aboutToDelete.count(), 1);

    // discard() ends a generator that was never run and must not write its file.
    QPointer<LinesTestReport> discarded = newReport(m_dir.filePath("never.pdf"));
    discarded->discard();
    flushDeferredDeletes();
    QVERIFY(discarded.isNull());
    QVERIFY(!QFile::exists(m_dir.filePath("never.pdf")));
}

void tst_AbstractReportGenerator::directPaths_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("pdfWriter");
    QTest::addColumn<bool>("fail");
    QTest::addColumn<QString>("creator");

    const int pdf = AbstractReportGenerator::PdfFormat;
    const int odt = AbstractReportGenerator::OpenDocumentFormat;
    // The creator ends in the kind of device that painted the page, which proves that the chosen
    // overload was used.
    QTest::newRow("pdf writer") << pdf << true << false << "Quelda 3.2.0 PdfWriter";
    QTest::newRow("printer") << pdf << false << false << "Quelda 3.2.0 Printer";
    QTest::newRow("odt") << odt << false << false << "";
    // For failed runs and for ODT the creator is not compared, so it is left empty.
    QTest::newRow("failed pdf") << pdf << true << true << "";
    QTest::newRow("failed odt") << odt << false << true << "";
}

void tst_AbstractReportGenerator::directPaths()
{
    QFETCH(int, format);
    QFETCH(bool, pdfWriter);
    QFETCH(bool, fail);
    QFETCH(QString, creator);

    const QTemporaryDir dir;
    const QString fileName
        = dir.filePath(format == AbstractReportGenerator::PdfFormat ? "direct.pdf" : "direct.odt");
    {
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("earlier report");
    }

    auto *report = new DirectTestReport;
    report->setDocument(QueldaDocument::instance());
    report->setFormat(AbstractReportGenerator::Format(format));
    report->setFileName(fileName);
    report->pdfWriter = pdfWriter;
    report->fail = fail;
    QCOMPARE(report->generate(), !fail);
    // The direct paths must not build a text document first. Read before the flush, while the
    // report still exists.
    QVERIFY(!report->textDocumentBuilt);
    flushDeferredDeletes();
    // Just the target, whether the run succeeded or failed: no temporary file remains.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    if (fail) {
        QCOMPARE(readFile(fileName), QByteArray("earlier report"));
    } else if (format == AbstractReportGenerator::OpenDocumentFormat) {
        // The file holds exactly the bytes the report wrote, with nothing added and nothing left
        // of the earlier content.
        QCOMPARE(readFile(fileName), QByteArray("direct"));
    } else {
        QVERIFY(readFile(fileName).startsWith("%PDF-1.6"));
        QPdfDocument pdf;
        QCOMPARE(pdf.load(fileName), QPdfDocument::Error::None);
        QCOMPARE(pdf.pageCount(), 1);
        QCOMPARE(pdf.metaData(QPdfDocument::MetaDataField::Title).toString(),
            QStringLiteral("Night Shift - Direct Report"));
        QCOMPARE(pdf.metaData(QPdfDocument::MetaDataField::Creator).toString(), creator);
        QVERIFY(pdf.getAllText(0).text().contains(QStringLiteral("Painted page.")));
    }
}

void tst_AbstractReportGenerator::writesOffTheCallingThread_data()
{
    QTest::addColumn<int>("format");

    QTest::newRow("pdf") << int(AbstractReportGenerator::PdfFormat);
    QTest::newRow("odt") << int(AbstractReportGenerator::OpenDocumentFormat);
}

void tst_AbstractReportGenerator::writesOffTheCallingThread()
{
    QFETCH(int, format);

    const QString fileName = m_dir.filePath(format == AbstractReportGenerator::PdfFormat
            ? "threaded.pdf"
            : "threaded.odt");
    LinesTestReport *report = newReport(fileName);
    report->setFormat(AbstractReportGenerator::Format(format));
    // generate() comes back only when the file is complete, even though another thread writes it.
    QVERIFY(report->generate());
    // Checked first, because null would also differ from the current thread and let the next check
    // pass without any writing hook having run.
    QVERIFY(report->writingThread != nullptr);
    QVERIFY(report->writingThread != QThread::currentThread());
    flushDeferredDeletes();

    if (format == AbstractReportGenerator::PdfFormat) {
        QPdfDocument pdf;
        QCOMPARE(pdf.load(fileName), QPdfDocument::Error::None);
        QCOMPARE(pdf.pageCount(), 2);
        QVERIFY(pdf.getAllText(1).text().contains(QStringLiteral("Second line.")));
    } else {
        const QList<ZipEntry> entries = zipEntries(fileName);
        QVERIFY(std::any_of(entries.begin(), entries.end(), [](const ZipEntry &entry) {
            return entry.name == QStringLiteral("content.xml") && entry.data.contains("Second line.");
        }));
    }
}

void tst_AbstractReportGenerator::callingThreadTurnsWhileWriting()
{
    // The writing waits until a timer of the calling thread has fired a few times, which it
    // can only do while that thread turns its event loop.
    LinesTestReport *report = newReport(m_dir.filePath("turning.pdf"));
    // Starts with nothing to acquire, so the writing thread stops at it until the fifth tick.
    QSemaphore turned;
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&] {
        // Compared for equality, so later ticks do not release it again.
        if (++ticks == 5)
            turned.release();
    });
    bool waited = false;
    // The limit of 20 seconds turns a calling thread that is stuck into a failed check instead of
    // a test that hangs.
    report->whileWriting = [&turned, &waited] { waited = turned.tryAcquire(1, 20000); };
    QList<qreal> steps;
    ProgressReport *progress = Aggregation::progressReport(report);
    // With this as the context the lambda runs on the test's own thread, wherever the signal comes
    // from, so steps is used by one thread only.
    connect(progress, &ProgressReport::progressChanged, this,
        [&steps, progress] { steps.append(progress->progress()); });

    // An interval of zero fires whenever the event loop turns with nothing else to do.
    timer.start(0);
    QVERIFY(report->generate());
    timer.stop();
    flushDeferredDeletes();

    QVERIFY(waited);
    QVERIFY(ticks >= 5);
    // Progress of the writing arrives, never going back.
    QVERIFY2(std::any_of(steps.cbegin(), steps.cend(), [](qreal v) { return v > 0 && v < 1; }),
        qPrintable(QString::number(steps.size())));
    // Equal neighbours are allowed, a step back is not. The last value has to be exactly 1.
    QVERIFY(std::is_sorted(steps.cbegin(), steps.cend()));
    QCOMPARE(steps.last(), 1.0);
}

void tst_AbstractReportGenerator::releasedMidwayStillWrites()
{
    // A dialog closed meanwhile lets go of its generator: that must not end the run.
    const QString fileName = m_dir.filePath("released.pdf");
    QPointer<LinesTestReport> report = newReport(fileName);
    QSemaphore released;
    bool waited = false;
    report->whileWriting = [&released, &waited] { waited = released.tryAcquire(1, 20000); };
    // Nothing turns the event loop before generate() does, so this fires in the middle of the run.
    // The semaphore is released only after discard(), so the rest of the writing happens on a
    // report already let go.
    QTimer::singleShot(0, this, [&released, report] {
        if (!report.isNull())
            report->discard();
        released.release();
    });

    QVERIFY(report->generate());
    QVERIFY(waited);
    // The deletion asked for by discard() has to wait for the end of the run; until then the
    // generator is still in use.
    QVERIFY(!report.isNull());
    flushDeferredDeletes();
    QVERIFY(report.isNull());
    QPdfDocument pdf;
    QCOMPARE(pdf.load(fileName), QPdfDocument::Error::None);
    // The file is complete, with one page for each of the two default lines.
    QCOMPARE(pdf.pageCount(), 2);
}

void tst_AbstractReportGenerator::programClosingMidwayWritesNothing_data()
{
    QTest::addColumn<int>("format");

    QTest::newRow("pdf") << int(AbstractReportGenerator::PdfFormat);
    QTest::newRow("odt") << int(AbstractReportGenerator::OpenDocumentFormat);
}

void tst_AbstractReportGenerator::programClosingMidwayWritesNothing()
{
    QFETCH(int, format);

    const QTemporaryDir dir;
    const QString fileName = dir.filePath(
        format == AbstractReportGenerator::PdfFormat ? "kept.pdf" : "kept.odt");
    {
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("earlier report");
    }

    // As in the program: the report runs from the application's event loop, which is told to
    // quit while the report is being written; the writing goes on until it is stopped.
    LinesTestReport *report = newReport(fileName);
    report->setFormat(AbstractReportGenerator::Format(format));
    // Set on the writing thread and read by the timer on the main thread, hence atomic.
    std::atomic<bool> writing = false;
    report->whileWriting = [&writing] {
        writing = true;
        // Ends early once the thread is asked to stop. Otherwise it gives up after 20000 sleeps of
        // at least one millisecond, about 20 seconds, so the test cannot hang.
        for (int i = 0; i < 20000 && !QThread::currentThread()->isInterruptionRequested(); ++i)
            QThread::msleep(1);
    };
    QTimer quitting;
    // Quits only once the writing has begun, so the exit falls inside the run and not before it.
    connect(&quitting, &QTimer::timeout, this, [&writing] {
        if (writing)
            QCoreApplication::exit(0);
    });
    // Starts as true, so the check below also fails if the lambda was never run.
    bool generated = true;
    QString message;
    // Queued before exec(), so the report starts from inside the application's event loop.
    QTimer::singleShot(0, this, [&] {
        quitting.start(0);
        generated = report->generate();
        // Copied at once, because the report may be deleted as soon as control is back in the
        // event loop.
        message = Aggregation::errorReport(report)->errorMessage();
    });
    // Returns only after the lambda has finished, as generate() runs on top of this loop.
    QCoreApplication::exec();
    quitting.stop();
    flushDeferredDeletes();

    // Shows that the run was stopped while writing and did not fail earlier for another reason.
    QVERIFY(writing);
    QVERIFY(!generated);
    QCOMPARE(message, QStringLiteral("The report was stopped before it was complete."));
    QCOMPARE(readFile(fileName), QByteArray("earlier report"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
        QStringList { QFileInfo(fileName).fileName() });
}

// The generated main creates the application object first, which the timers, the fonts and the
// event loop used here depend on.
QTEST_MAIN(tst_AbstractReportGenerator)

#include "tst_abstractreportgenerator.moc"
