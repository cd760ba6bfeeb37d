/*
 * Produces a report as a PDF or OpenDocument file, with the content supplied by virtual methods of
 * the concrete report. A run starts in generate, which checks its input, copies what the paint
 * devices need from the document and opens a save file that replaces the target only on commit.
 * From there the report either prints or exports itself directly on the calling thread, or fills a
 * text document that a worker thread then completes, lays out and writes. While the worker runs,
 * the calling thread serves events, so a running flag and the pointer to the worker keep out a
 * second run and hold back deletion. Objects are lent to the worker and handed back when it ends;
 * progress comes back as queued calls and a failure as a message read after the worker has ended.
 */
#include "document/abstractreportgenerator.h"

#include "core/errorreport.h"
#include "core/garbagecollector.h"
#include "core/progressreport.h"
#include "core/utilsobject.h"
#include "document/queldadocument.h"
#include "core/zipfunctions.h"
#include "formatting/headerfooter.h"
#include "formatting/qtextdocumentpagedprinter.h"
#include "formatting/screenplayformat.h"
#include "formatting/screenplaypagelayout.h"
#include "formatting/watermark.h"
#include "document/deferreddelete.h"
#include "model/screenplay/screenplay.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMarginsF>
#include <QMetaClassInfo>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPointer>
#include <QPrinter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScopedValueRollback>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextStream>
#include <QThread>

#include <memory>

namespace {

// Copies source from its start onto target; false when a read or write fails.
bool reportCopyDevice(QIODevice *source, QIODevice *target)
{
    if (!source->seek(0))
        return false;
    while (true) {
        const QByteArray chunk = source->read(65535);
        if (chunk.isEmpty())
            break;
        // A short write counts as a failure, as it would leave a hole in the copied file.
        if (target->write(chunk) != chunk.size())
            return false;
    }
    // An empty chunk comes from the end of the source as well as from a failed read; being at the
    // end tells the two apart.
    return source->atEnd();
}

// Runs one piece of a report's work on a thread of its own, then hands the objects lent to it
// back to the thread that started it.
class ReportWorkThread : public QThread
{
public:
    // Must be constructed on the thread that lends the objects, as the current thread is
    // remembered here as the one to return them to.
    ReportWorkThread(std::function<bool()> work, const QList<QObject *> &objects)
        : m_work(std::move(work))
        , m_home(QThread::currentThread())
    {
        setObjectName(QStringLiteral("ReportGenerator"));
        for (QObject *object : objects)
            m_objects.append(object);
    }

    // Read it only after wait() has returned: the worker sets the plain bool without a lock.
    bool result() const { return m_result; }

protected:
    void run() override
    {
        // An object can only be pushed away by the thread it lives on, so the way back has to be
        // taken here at the end of the work and not by the lender. The guarded pointers skip an
        // object the work destroyed.
        m_result = m_work();
        for (const QPointer<QObject> &object : std::as_const(m_objects)) {
            if (!object.isNull())
                object->moveToThread(m_home);
        }
    }

private:
    std::function<bool()> m_work;
    QList<QPointer<QObject>> m_objects;
    QThread *m_home = nullptr;
    bool m_result = false;
};

// A temporary file beside the report for a paint device to write into; the finished pages
// are copied onto the target.
std::unique_ptr<QTemporaryFile> reportPdfFile(const QString &fileName)
{
    // The XXXXXX becomes a unique part when the file is opened. The file is removed with the
    // returned object, which therefore has to outlive the copying of its pages.
    return std::make_unique<QTemporaryFile>(
        QFileInfo(fileName).absolutePath() + QStringLiteral("/.quelda-report-XXXXXX.pdf"));
}

// Lower-cases the text and then raises the first character after each space, so inner capitals are
// lost and a hyphen starts no word: "MID-point twist" becomes "Mid-point Twist".
QString reportTitleCase(const QString &text)
{
    QString result = text.toLower();
    bool startOfWord = true;
    for (QChar &ch : result) {
        if (ch.isSpace()) {
            startOfWord = true;
        } else if (startOfWord) {
            ch = ch.toUpper();
            startOfWord = false;
        }
    }
    return result;
}

} // namespace

AbstractReportGenerator::AbstractReportGenerator(QObject *parent)
    : AbstractDeviceIO(parent)
{
}

AbstractReportGenerator::~AbstractReportGenerator()
{
    // Deleted while it runs, against the rule: at least nothing goes on on the worker.
    if (m_workThread != nullptr) {
        // The interruption is only a request that the work sees when it asks isWorkCancelled; the
        // wait lasts until the work returns.
        m_workThread->requestInterruption();
        m_workThread->wait();
    }
    // The loop belongs to a runInBackground call still on the stack. Quitting it lets that call go
    // on, find its guarded pointer null and return without using members.
    if (m_workLoop != nullptr)
        m_workLoop->quit();
    // The derived part of the object is already gone here, so a receiver can use the pointer to
    // recognise the generator but not to call its report methods.
    emit aboutToDelete(this);
}

// Swallows a deferred deletion that arrives while a run or a worker still uses the object, as can
// happen in the event loop of runInBackground. The request is remembered in m_deletionHeld.
bool AbstractReportGenerator::event(QEvent *event)
{
    if (event->type() == QEvent::DeferredDelete && (m_running || m_workThread != nullptr)) {
        m_deletionHeld = true;
        return true;
    }
    return AbstractDeviceIO::event(event);
}

void AbstractReportGenerator::setFormat(Format value)
{
    if (m_format == value)
        return;

    // Listeners of formatChanged still see the old file name, which follows the format only below.
    m_format = value;
    emit formatChanged();

    if (!fileName().isEmpty()) {
        // Only the last suffix is exchanged: "/out/film.v2.pdf" becomes "/out/film.v2.odt" for the
        // OpenDocument format. A relative name turns absolute on the way.
        const QFileInfo info(fileName());
        setFileName(info.absolutePath() + QLatin1Char('/') + info.completeBaseName()
            + QLatin1Char('.') + formatFileExtension(value));
    }
}

void AbstractReportGenerator::setWatermark(const QString &value)
{
    if (m_watermark == value)
        return;
    m_watermark = value;
    emit watermarkChanged();
}

void AbstractReportGenerator::setComment(const QString &value)
{
    if (m_comment == value)
        return;
    m_comment = value;
    emit commentChanged();
}

QString AbstractReportGenerator::name() const
{
    // Never empty, which insertIntoFileName relies on: an empty text would be found at position 0
    // of every file name.
    const QString value = title();
    return value.isEmpty() ? QStringLiteral("Report") : value;
}

QString AbstractReportGenerator::title() const
{
    return classInfo("Title");
}

QString AbstractReportGenerator::description() const
{
    return classInfo("Description");
}

QIcon AbstractReportGenerator::icon() const
{
    const QString path = classInfo("Icon");
    return path.isEmpty() ? QIcon() : QIcon(path);
}

QString AbstractReportGenerator::fileNameExtension() const
{
    return formatFileExtension(m_format);
}

QString AbstractReportGenerator::formatDescription(Format format) const
{
    return format == OpenDocumentFormat ? QStringLiteral("Open Document Format")
                                        : QStringLiteral("PDF Format");
}

QString AbstractReportGenerator::formatFileExtension(Format format) const
{
    // Any format other than OpenDocumentFormat counts as PDF, here as in formatDescription.
    return format == OpenDocumentFormat ? QStringLiteral("odt") : QStringLiteral("pdf");
}

Utils::ObjectConfig AbstractReportGenerator::configuration() const
{
    Utils::ObjectConfig config
        = Utils::Object::configuration(this, &AbstractReportGenerator::staticMetaObject);
    // Runs last, so a report can adjust the configuration collected from its properties before the
    // caller gets it.
    polishConfiguration(config);
    return config;
}

QVariant AbstractReportGenerator::getConfigurationValue(const QString &name) const
{
    return Utils::configurationValue(this, name);
}

bool AbstractReportGenerator::setConfigurationValue(const QString &name, const QVariant &value)
{
    return Utils::setConfigurationValue(this, name, value);
}

void AbstractReportGenerator::personalizeFileName()
{
    const QString current = fileName();
    const QString personalized = personalizedFileName(current);
    if (personalized != current)
        setFileName(personalized);
}

void AbstractReportGenerator::discard()
{
    GarbageCollector::instance()->add(this);
}

// Runs the whole report and returns when it is finished, although events are processed in between.
// Each failure after the re-entry check leaves an error message, and the target file keeps its
// former contents unless the commit succeeds.
bool AbstractReportGenerator::generate()
{
    // Called again from the events processed while it runs: the run under way is not disturbed.
    if (m_running)
        return false;
    const QScopedValueRollback<bool> running(m_running, true);
    // Created after the re-entry check, so a refused nested call does not end the life of the
    // generator that is still running.
    DeferredDelete deferredDelete(this);

    error()->clear();
    m_workFailure.clear();

    const QString target = fileName();
    if (target.isEmpty()) {
        error()->setErrorMessage(tr("Cannot export to an empty file."));
        return false;
    }
    if (document() == nullptr || document()->screenplay() == nullptr) {
        error()->setErrorMessage(tr("No document available to generate the report."));
        return false;
    }
    // Done on this thread before any work starts, so that setupDevice needs nothing from the
    // document later.
    takeDeviceSetup();

    // An existing file is replaced only by a complete report.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) {
        error()->setErrorMessage(tr("Could not open file '%1' for writing.").arg(target));
        return false;
    }

    bool success = generateInto(&file);
    // The commit also fails when an earlier write to the save file failed, so a full disk is
    // noticed here at the latest.
    if (success && !file.commit())
        success = false;
    // The most specific message wins: one already set in error(), then the one the worker left,
    // then the general one below.
    if (!success && error()->errorMessage().isEmpty() && !m_workFailure.isEmpty())
        error()->setErrorMessage(m_workFailure);
    if (!success && error()->errorMessage().isEmpty())
        error()->setErrorMessage(tr("Could not write file '%1'.").arg(target));
    return success;
}

// Chooses between the report's own PDF printing, its own OpenDocument export and the shared text
// document. The first two run entirely on the calling thread; only the last uses the worker.
bool AbstractReportGenerator::generateInto(QSaveFile *target)
{
    if (m_format == PdfFormat && canDirectPrintToPdf()) {
        progress()->start();
        const std::unique_ptr<QTemporaryFile> pdfFile = reportPdfFile(fileName());
        bool result = pdfFile->open();
        if (result) {
            if (usePdfWriter()) {
                QPdfWriter writer(pdfFile.get());
                setupDevice(&writer, true);
                result = directPrintToPdf(&writer);
            } else {
                // QPrinter takes a file name and not a device, so it writes to the temporary file
                // by its name, while QPdfWriter is given the open file itself.
                auto printer = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
                printer->setOutputFormat(QPrinter::PdfFormat);
                printer->setOutputFileName(pdfFile->fileName());
                setupDevice(printer.get(), false);
                result
                    = directPrintToPdf(printer.get()) && printer->printerState() != QPrinter::Error;
            }
        }
        // Writer and printer have left their scopes by now. That has to come before the copy, as
        // they complete the PDF when they are destroyed.
        result = result && reportCopyDevice(pdfFile.get(), target);
        progress()->finish();
        return result;
    }

    if (m_format == OpenDocumentFormat && canDirectExportToOdf()) {
        progress()->start();
        const bool result = directExportToOdf(target);
        progress()->finish();
        return result;
    }

    return generateTextDocument(target);
}

// Splits the work in two: doGenerate fills the text document on the calling thread, then
// buildDocument and the writing run on the worker. The calling thread must leave the lent objects
// alone until runInBackground returns.
bool AbstractReportGenerator::generateTextDocument(QSaveFile *target)
{
    QueldaDocument *doc = document();
    Screenplay *screenplay = doc->screenplay();
    ScreenplayFormat *printFormat = doc->printFormat();

    auto textDocument = std::make_unique<QTextDocument>();
    if (printFormat != nullptr)
        textDocument->setDefaultFont(printFormat->defaultFont());
    textDocument->setUseDesignMetrics(true);
    // These texts are copied onto the text document as dynamic properties, so whoever holds only
    // that document can read them. A watermark or comment changed later in the run does not reach
    // them.
    textDocument->setProperty("#title", screenplay->title());
    textDocument->setProperty("#subtitle", screenplay->subtitle());
    textDocument->setProperty("#author", screenplay->author());
    textDocument->setProperty("#contact", screenplay->contact());
    textDocument->setProperty("#version", screenplay->version());
    textDocument->setProperty("#phone", screenplay->phoneNumber());
    textDocument->setProperty("#email", screenplay->email());
    textDocument->setProperty("#website", screenplay->website());
    textDocument->setProperty("#comment", m_comment);
    textDocument->setProperty("#watermark", m_watermark);

    progress()->setProgressText(QStringLiteral("Generating \"%1\"").arg(title()));
    progress()->start();
    bool result = doGenerate(textDocument.get());

    // What the worker uses of this thread is made here: the paged printer reads the page
    // setup, and a printer's first use loads the platform's print support.
    std::unique_ptr<QTextDocumentPagedPrinter> pagedPrinter;
    std::unique_ptr<QTemporaryFile> printerFile;
    std::unique_ptr<QPrinter> printer;
    // Holds the QObjects the worker uses, which have to live on its thread. QPrinter is no
    // QObject, so it is missing here and is moved into the work as a plain pointer instead.
    QList<QObject *> lent { textDocument.get(), target };
    if (result && m_format == PdfFormat) {
        pagedPrinter = std::make_unique<QTextDocumentPagedPrinter>();
        pagedPrinter->header()->setVisibleFromPageOne(true);
        pagedPrinter->footer()->setVisibleFromPageOne(true);
        pagedPrinter->watermark()->setVisibleFromPageOne(true);
        lent.append(pagedPrinter.get());
        if (!usePdfWriter()) {
            printerFile = reportPdfFile(fileName());
            result = printerFile->open();
            printer = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(printerFile->fileName());
            setupDevice(printer.get(), false);
            lent.append(printerFile.get());
        }
    }

    if (result) {
        // The document is completed in the first half of what is left, written in the second.
        const qreal from = progress()->progress();
        // With progress at 0.4 after doGenerate, middle is 0.7: building moves the report from 0.4
        // to 0.7 and writing from 0.7 to 1.
        const qreal middle = from + (1 - from) / 2;
        // Capturing by reference works because runInBackground waits for the thread before it
        // returns, so the locals outlive the work.
        result = runInBackground(
            [&] {
                if (!buildDocument(textDocument.get()) || isWorkCancelled())
                    return false;
                // Opens the second progress range from the worker itself; the calling thread set
                // the first one before the thread started.
                m_workFrom = middle;
                m_workTo = 1;
                if (m_format == OpenDocumentFormat)
                    return writeOdt(target, textDocument.get());
                // The printer is null when the report uses a PDF writer, and printToPdf chooses
                // its device by that. Moving it out means that this work can run only once.
                return printToPdf(target, textDocument.get(), pagedPrinter.get(),
                    std::move(printer), printerFile.get());
            },
            lent, from, middle);
    }
    progress()->finish();
    return result;
}

// Runs work on a new thread and blocks the caller in a local event loop until it ends, mapping its
// progress onto the range from..to. Returns the result of the work, or false when another piece is
// under way, the wait was cut short or the generator was deleted meanwhile.
bool AbstractReportGenerator::runInBackground(
    const std::function<bool()> &work, const QList<QObject *> &objects, qreal from, qreal to)
{
    // One piece of work at a time: a second from the events of the first does not start.
    if (m_workThread != nullptr)
        return false;

    m_workFrom = from;
    m_workTo = to;
    m_workProgressSent = -1;
    // Progress from the worker must not process events itself.
    const qreal step = progress()->progressStep();
    progress()->setProgressStep(0);

    ReportWorkThread thread(work, objects);
    // Moved before the thread starts, as only the thread an object lives on may send it elsewhere;
    // the worker returns them at the end of its run.
    for (QObject *object : objects)
        object->moveToThread(&thread);
    QEventLoop loop;
    // The queued connection keeps a quick finish from being lost: a quit before exec has begun
    // would do nothing, while a queued one waits for the loop.
    connect(&thread, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    m_workThread = &thread;
    m_workLoop = &loop;
    const QPointer<AbstractReportGenerator> self(this);

    thread.start();
    // Timers, repaints and queued progress are served, but mouse and keyboard input is kept
    // waiting until the work is over.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Anything else that ended the loop means the program is closing.
    const bool stopped = !thread.isFinished();
    if (stopped)
        thread.requestInterruption();
    // Needed on both ways out of the loop: the thread object is a local, and destroying a QThread
    // that still runs aborts the program.
    thread.wait();
    // If an event deleted the generator, its members are gone, so this check precedes every use of
    // them.
    if (self.isNull())
        return false;

    m_workThread = nullptr;
    m_workLoop = nullptr;
    // A run deletes the generator when it ends; work outside one does it here.
    if (m_deletionHeld && !m_running) {
        // The earlier deletion request was swallowed by event(), so it has to be posted again.
        m_deletionHeld = false;
        deleteLater();
    }
    // Progress sent before the end arrives before it.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    // Restored only after the queued progress calls were delivered, so they too are handled
    // without processing events.
    progress()->setProgressStep(step);
    if (stopped) {
        setWorkFailure(tr("The report was stopped before it was complete."));
        return false;
    }
    return thread.result();
}

// Takes the progress of the current piece, 0 to 1, and maps it onto its range: 0.5 in the range
// 0.4 to 0.7 is shown as 0.55. Called on the worker, so it leaves the progress report itself to
// the generator's thread.
void AbstractReportGenerator::setWorkProgress(qreal value)
{
    const qreal shown = m_workFrom + (m_workTo - m_workFrom) * qBound(0.0, value, 1.0);
    // A thousand updates at most, never backwards.
    if (shown <= m_workProgressSent || (shown - m_workProgressSent < 0.001 && shown < m_workTo))
        return;
    m_workProgressSent = shown;
    QMetaObject::invokeMethod(
        this, [this, shown] { progress()->setProgress(shown); }, Qt::QueuedConnection);
}

// Keeps the message in a member because the worker leaves error() to the calling thread; generate
// passes it on once the worker has ended. A later message replaces an earlier one.
void AbstractReportGenerator::setWorkFailure(const QString &message)
{
    m_workFailure = message;
}

bool AbstractReportGenerator::isWorkCancelled()
{
    // Asks the thread it is called on, so it has to be called from within the work to see the
    // interruption meant for the worker.
    return QThread::currentThread()->isInterruptionRequested();
}

bool AbstractReportGenerator::writeOdt(QIODevice *target, QTextDocument *textDocument)
{
    // The writer does not report failures of its device, so it writes into
    // memory and the copy onto the target is checked.
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    QTextDocumentWriter writer(&buffer, QByteArrayLiteral("ODF"));
    configureOdfWriter(&writer, textDocument);
    if (!writer.write(textDocument) || buffer.data().isEmpty())
        return false;
    setWorkProgress(0.5);

    QByteArray content = buffer.data();
    // Polishing is optional: when any step of it fails, content keeps what the writer produced and
    // the report still succeeds.
    if (canPolishOdfContent()) {
        QTemporaryDir folder;
        const QString odtPath = folder.filePath(QStringLiteral("report.odt"));
        QFile odt(odtPath);
        if (folder.isValid() && odt.open(QIODevice::WriteOnly)
            && odt.write(content) == content.size()) {
            // Closed before polishing because polishOdfFile rewrites the file under its path; it
            // is opened again to read the new contents.
            odt.close();
            if (polishOdfFile(odtPath) && odt.open(QIODevice::ReadOnly)) {
                const QByteArray polished = odt.readAll();
                if (!polished.isEmpty())
                    content = polished;
            }
        }
    }
    // A cancelled run stops before the first byte goes to the target, and the false result keeps
    // generate from committing.
    return !isWorkCancelled() && target->write(content) == content.size();
}

// Prints through the given printer, or through a QPdfWriter made here when printer is null. Both
// write to a temporary file that is copied onto the target only after printing succeeded and put
// text on the pages.
bool AbstractReportGenerator::printToPdf(QIODevice *target, QTextDocument *textDocument,
    QTextDocumentPagedPrinter *pagedPrinter, std::unique_ptr<QPrinter> printer,
    QTemporaryFile *printerFile)
{
    // Direct, as the worker runs no event loop that could deliver a queued call. The step to the
    // generator's thread is taken in setWorkProgress.
    connect(
        pagedPrinter->progressReport(), &ProgressReport::progressChanged, pagedPrinter,
        [this, pagedPrinter] { setWorkProgress(pagedPrinter->progressReport()->progress()); },
        Qt::DirectConnection);

    std::unique_ptr<QTemporaryFile> writerFile;
    QIODevice *pages = printerFile;
    bool printed = false;
    if (printer == nullptr) {
        writerFile = reportPdfFile(fileName());
        if (!writerFile->open())
            return false;
        pages = writerFile.get();
        QPdfWriter writer(writerFile.get());
        // The common setup comes first, so configurePdfWriter can override it for the report. The
        // printer had its common setup in generateTextDocument.
        setupDevice(&writer, true);
        configurePdfWriter(&writer, textDocument);
        configureTextDocumentPrinter(pagedPrinter, textDocument);
        printed = pagedPrinter->print(textDocument, &writer);
    } else {
        configurePrinter(printer.get(), textDocument);
        configureTextDocumentPrinter(pagedPrinter, textDocument);
        printed = pagedPrinter->print(textDocument, printer.get())
            && printer->printerState() != QPrinter::Error;
        // The printer finishes its file when it goes.
        printer.reset();
    }
    if (!printed) {
        // Without a reason from the paged printer no message is set, and generate falls back to
        // its general one.
        const QString reason = pagedPrinter->errorReport()->errorMessage();
        if (!reason.isEmpty())
            setWorkFailure(reason);
        return false;
    }
    // Pages with nothing but their headers and footers are no report.
    if (!pagedPrinter->printedText()) {
        setWorkFailure(tr("The report came out blank: none of its content fits on its pages."));
        return false;
    }
    return reportCopyDevice(pages, target);
}

void AbstractReportGenerator::takeDeviceSetup()
{
    // Starts from an empty setup, so a second run does not inherit the title or page layout of the
    // first.
    m_deviceSetup = DeviceSetup();
    const QueldaDocument *doc = document();
    if (doc == nullptr)
        return;
    if (doc->screenplay() != nullptr)
        m_deviceSetup.screenplayTitle = doc->screenplay()->title();
    if (doc->printFormat() != nullptr) {
        ScreenplayPageLayout *layout = doc->printFormat()->pageLayout();
        // The layout is copied just below and not refreshed during the run, so it is evaluated
        // before that.
        layout->evaluateRectsNow();
        m_deviceSetup.pageLayout = layout->pageLayout();
        m_deviceSetup.hasPageLayout = true;
    }
}

// pdfWriter has to match the real type of the device: the casts below are unchecked. Reads only
// the copied setup and not the document, which allows the worker to call it.
void AbstractReportGenerator::setupDevice(QPagedPaintDevice *device, bool pdfWriter) const
{
    const QString documentTitle = m_deviceSetup.screenplayTitle + QStringLiteral(" - ") + name();
    const QString creator = QCoreApplication::applicationName() + QLatin1Char(' ')
        + QCoreApplication::applicationVersion()
        + (pdfWriter ? QStringLiteral(" PdfWriter") : QStringLiteral(" Printer"));

    if (pdfWriter) {
        auto *writer = static_cast<QPdfWriter *>(device);
        writer->setPdfVersion(QPagedPaintDevice::PdfVersion_1_6);
        writer->setTitle(documentTitle);
        writer->setCreator(creator);
    } else {
        auto *printer = static_cast<QPrinter *>(device);
        printer->setPdfVersion(QPagedPaintDevice::PdfVersion_1_6);
        printer->setDocName(documentTitle);
        printer->setCreator(creator);
    }

    if (m_deviceSetup.hasPageLayout)
        device->setPageLayout(m_deviceSetup.pageLayout);
    // Set after the page layout, which brings margins of its own that would replace these: 0.2
    // inch left and right, 0.1 inch top and bottom.
    device->setPageMargins(QMarginsF(0.2, 0.1, 0.2, 0.1), QPageLayout::Inch);
}

bool AbstractReportGenerator::polishOdfFile(const QString &fileName)
{
    const QTemporaryDir folder;
    if (!folder.isValid() || !unzipToFolder(QFileInfo(fileName), folder))
        return false;

    QFile contentFile(folder.filePath(QStringLiteral("content.xml")));
    if (!contentFile.open(QIODevice::ReadOnly))
        return false;
    QDomDocument dom;
    if (!dom.setContent(&contentFile))
        return false;
    // Closed so that it can be opened again for writing, which empties it; that happens only after
    // polishOdfContent accepted the DOM.
    contentFile.close();

    if (!polishOdfContent(dom) || !contentFile.open(QIODevice::WriteOnly))
        return false;
    {
        QTextStream stream(&contentFile);
        stream.setEncoding(QStringConverter::Utf8);
        stream.setAutoDetectUnicode(true);
        stream << dom.toString(1);
        // Flushed before the status is read, since a failed write may show only when the buffered
        // text reaches the file.
        stream.flush();
        if (stream.status() != QTextStream::Ok)
            return false;
    }
    contentFile.close();

    // Every entry of the written file is kept; "mimetype" comes first and
    // uncompressed, as OpenDocument readers expect.
    const QDir root(folder.path());
    QList<ZipFileEntry> entries;
    const QString mimetype = QStringLiteral("mimetype");
    if (root.exists(mimetype))
        entries.append(ZipFileEntry { mimetype, 0, true });
    QStringList others;
    // Hidden files are listed too, as an entry whose name starts with a dot would otherwise be
    // lost from the package.
    QDirIterator it(folder.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = root.relativeFilePath(it.next());
        if (path != mimetype)
            others.append(path);
    }
    // The directory iterator promises no order; sorting gives the entries the same order on each
    // run.
    others.sort();
    for (const QString &path : std::as_const(others))
        entries.append(ZipFileEntry { path, -1, false });
    return zipFiles(QFileInfo(fileName), root, entries);
}

// Puts words before the report's name in the file name, or at the end when the name is not in it.
// With the name "Cast Report" and the words "INT/EXT", "Film Cast Report.pdf" becomes "Film
// INT-EXT Cast Report.pdf" and "Film.pdf" becomes "Film - INT-EXT.pdf".
QString AbstractReportGenerator::insertIntoFileName(
    const QString &fileName, const QString &words) const
{
    // The words come from document text: no separator or parent reference
    // may take the file elsewhere.
    QString safeWords = words;
    safeWords.replace(QRegularExpression(QStringLiteral("[/\\\\]")), QStringLiteral("-"));
    // One pass can leave a new pair behind: "...." becomes ".." and only the second pass makes it
    // ".".
    while (safeWords.contains(QStringLiteral("..")))
        safeWords.replace(QStringLiteral(".."), QStringLiteral("."));
    safeWords = safeWords.trimmed();

    const QFileInfo info(fileName);
    QString baseName = info.completeBaseName();
    const int index = baseName.indexOf(name());
    if (index >= 0)
        baseName.insert(index, safeWords + QLatin1Char(' '));
    else
        baseName += QStringLiteral(" - ") + safeWords;

    const QString folder = info.absolutePath();
    QString result = folder + QLatin1Char('/') + baseName;
    if (!info.suffix().isEmpty())
        result += QLatin1Char('.') + info.suffix();
    // A result that would land in another folder is given up for the unchanged file name.
    if (QFileInfo(result).absolutePath() != folder)
        return fileName;
    return result;
}

// Shows up to three items in full; five items A to E give "A, B, C and 2 more".
QString AbstractReportGenerator::summarizeList(const QStringList &items)
{
    if (items.size() <= 3)
        return items.join(QStringLiteral(", "));
    return items.mid(0, 3).join(QStringLiteral(", ")) + QStringLiteral(" and ")
        + QString::number(items.size() - 3) + QStringLiteral(" more");
}

// Shortens tags of the form group/name that share one group, compared without case: "act/OPENING",
// "Act/midpoint" and "ACT/climax" give "Opening, Midpoint & 1 more from Act beats". A tag without
// a slash, without a group or from another group sends the whole list to summarizeList.
QString AbstractReportGenerator::summarizeTags(const QStringList &tags)
{
    QString group;
    QStringList names;
    for (const QString &item : tags) {
        // Only the first slash divides, so a name may itself contain slashes.
        const int slash = item.indexOf(QLatin1Char('/'));
        if (slash < 0)
            return summarizeList(tags);
        const QString itemGroup = item.left(slash).trimmed();
        // The first tag sets the group, and the later ones are measured against it.
        if (group.isEmpty() && !itemGroup.isEmpty() && names.isEmpty())
            group = itemGroup;
        else if (itemGroup.isEmpty() || itemGroup.compare(group, Qt::CaseInsensitive) != 0)
            return summarizeList(tags);
        names.append(item.mid(slash + 1).trimmed());
    }
    // Only an empty list gets here without a group, and its summary is an empty text.
    if (group.isEmpty())
        return summarizeList(tags);

    QStringList shown;
    for (int i = 0; i < qMin(2, int(names.size())); ++i)
        shown.append(reportTitleCase(names.at(i)));
    QString result = shown.join(QStringLiteral(", "));
    if (names.size() >= 3)
        result
            += QStringLiteral(" & ") + QString::number(names.size() - 2) + QStringLiteral(" more");
    return result + QStringLiteral(" from ") + reportTitleCase(group) + QStringLiteral(" beats");
}

QString AbstractReportGenerator::classInfo(const char *name) const
{
    // metaObject() is virtual, so this finds the class info of the concrete report, or that of a
    // base class when the report declares none. A missing entry gives an empty text, and values
    // are read as Latin-1.
    const QMetaObject *mo = metaObject();
    const int index = mo->indexOfClassInfo(name);
    return index < 0 ? QString() : QString::fromLatin1(mo->classInfo(index).value());
}

#include "moc_abstractreportgenerator.cpp"
