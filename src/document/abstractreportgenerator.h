#pragma once

#include "core/utilsobjectconfig.h"
#include "document/abstractdeviceio.h"

#include <QIcon>
#include <QList>
#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class QDomDocument;
class QEventLoop;
class QIODevice;
class QPagedPaintDevice;
class QPdfWriter;
class QPrinter;
class QSaveFile;
class QTemporaryFile;
class QTextDocument;
class QTextDocumentPagedPrinter;
class QTextDocumentWriter;
class QThread;

// The base of every report generator. Its identity comes from the class
// information of the concrete class ("Title", "Description", "Icon"); the
// report's options are writable, stored and designable properties, described
// for the report dialog by "<property>_Field..." class information.
//
// A report serves one run: generate() writes the output file and hands the
// generator to the garbage collector, whatever the outcome. The output is a
// PDF or an OpenDocument text file, as format says; the file name always
// carries the extension of that format. The file is written through a
// QSaveFile and replaced only when the whole run succeeded, so a failed run
// leaves an existing file as it was.
//
// Threads: the generator lives on the GUI thread, and so do doGenerate() and
// the direct outputs, which read the model. The text document that doGenerate()
// fills is then completed (buildDocument()), laid out and written on a worker
// thread of the run's own, with the configure and polish hooks; those see the
// report's options and the text document only, never the model, which the
// writer may go on editing. Meanwhile the calling thread turns its event loop
// without user input, so the window keeps painting and shows the progress,
// which arrives through queued calls. When that loop is told to quit (the
// program closes) the worker is stopped, generate() fails and no file is
// written. A generator must not be deleted while it runs; a deferred deletion
// waits for the end of the run.
class AbstractReportGenerator : public AbstractDeviceIO
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

    Q_CLASSINFO("watermark_FieldGroup", "Basic")
    Q_CLASSINFO("watermark_FieldLabel", "Watermark text, if enabled. (PDF Only)")
    Q_CLASSINFO("watermark_FieldEditor", "TextBox")
    Q_CLASSINFO("watermark_IsPersistent", "false")
    Q_CLASSINFO("comment_FieldGroup", "Basic")
    Q_CLASSINFO("comment_FieldLabel", "Comment text for use with header & footer. (PDF Only)")
    Q_CLASSINFO("comment_FieldEditor", "TextBox")
    Q_CLASSINFO("comment_IsPersistent", "false")

public:
    ~AbstractReportGenerator() override;

    enum Format { PdfFormat = 0, OpenDocumentFormat = 1 };
    Q_ENUM(Format)

    // Changing the format gives a file name that is already set the new
    // format's extension.
    Q_PROPERTY(Format format READ format WRITE setFormat NOTIFY formatChanged STORED false)
    void setFormat(Format value);
    Format format() const { return m_format; }

    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)
    Q_PROPERTY(QIcon icon READ icon CONSTANT)
    Q_PROPERTY(bool singlePageReport READ singlePageReport CONSTANT)

    Q_PROPERTY(QString watermark READ watermark WRITE setWatermark NOTIFY watermarkChanged)
    void setWatermark(const QString &value);
    QString watermark() const { return m_watermark; }

    // Offered to page headers and footers.
    Q_PROPERTY(QString comment READ comment WRITE setComment NOTIFY commentChanged)
    void setComment(const QString &value);
    QString comment() const { return m_comment; }

    // The class information "Title"; "Report" when the class has none.
    Q_PROPERTY(QString name READ name CONSTANT)
    QString name() const;

    Q_PROPERTY(bool requiresConfiguration READ requiresConfiguration CONSTANT)

    // "odt" for OpenDocumentFormat, else "pdf".
    QString fileNameExtension() const override;

    Q_INVOKABLE virtual QString formatDescription(AbstractReportGenerator::Format format) const;
    Q_INVOKABLE virtual QString formatFileExtension(AbstractReportGenerator::Format format) const;

    // The class information "Title", "Description" and "Icon"; empty when
    // the class has none.
    virtual QString title() const;
    virtual QString description() const;
    virtual QIcon icon() const;

    virtual bool singlePageReport() const { return false; }
    Q_INVOKABLE virtual bool supportsFormat(AbstractReportGenerator::Format format) const
    {
        Q_UNUSED(format)
        return true;
    }
    virtual bool requiresConfiguration() const { return false; }

    // The option form: one field per writable, stored and designable
    // property declared from this class down, then polishConfiguration.
    Q_INVOKABLE Utils::ObjectConfig configuration() const;
    // The option of that name; invalid when there is no such property.
    Q_INVOKABLE QVariant getConfigurationValue(const QString &name) const;
    // Writes the option after converting the value to its type; false when
    // there is no such property or the write is refused.
    Q_INVOKABLE bool setConfigurationValue(const QString &name, const QVariant &value);

    // Gives the file name the words of the report's selection.
    Q_INVOKABLE void personalizeFileName();

    // Writes the report to fileName; false, with a message in the error
    // report, when it failed. The generator is deleted on a later turn of
    // the event loop in either case, so it must not be run twice.
    // Returns once the file is written; meanwhile events other than user
    // input are processed.
    Q_INVOKABLE bool generate();

    // Disposes of a generator that will not be run.
    Q_INVOKABLE void discard();

    // "A, B, C" for up to three items, else "A, B, C and 2 more".
    static QString summarizeList(const QStringList &items);
    // Tags of the form "group/tag" from one group: "Hook, Setup & 3 more from
    // Story beats"; any other list as summarizeList.
    static QString summarizeTags(const QStringList &tags);

signals:
    // Emitted from the destructor, while the generator is still whole.
    void aboutToDelete(AbstractReportGenerator *gen);
    void formatChanged();
    void watermarkChanged();
    void commentChanged();

protected:
    explicit AbstractReportGenerator(QObject *parent = nullptr);

    // A deferred deletion that comes due while the generator runs (its dialog let go of it)
    // waits until the run is over.
    bool event(QEvent *event) override;

    virtual bool usePdfWriter() const { return false; }
    virtual QString personalizedFileName(const QString &fileName) const { return fileName; }

    // Fills the text document that is then printed or written as ODT; false
    // after reporting the reason. GUI thread.
    virtual bool doGenerate(QTextDocument *document)
    {
        Q_UNUSED(document)
        return false;
    }

    // Completes the document on the worker thread, from what doGenerate() took
    // from the model into the report; it must not touch the model. Progress
    // through setWorkProgress(), a failure through setWorkFailure(); stops
    // early, returning false, once isWorkCancelled().
    virtual bool buildDocument(QTextDocument *document)
    {
        Q_UNUSED(document)
        return true;
    }

    // The configure hooks and the ODT polish run on the worker thread.
    virtual void configurePrinter(QPrinter *printer, QTextDocument *document)
    {
        Q_UNUSED(printer)
        Q_UNUSED(document)
    }
    virtual void configurePdfWriter(QPdfWriter *writer, QTextDocument *document)
    {
        Q_UNUSED(writer)
        Q_UNUSED(document)
    }
    virtual void configureOdfWriter(QTextDocumentWriter *writer, QTextDocument *document)
    {
        Q_UNUSED(writer)
        Q_UNUSED(document)
    }
    virtual void configureTextDocumentPrinter(
        QTextDocumentPagedPrinter *printer, QTextDocument *document)
    {
        Q_UNUSED(printer)
        Q_UNUSED(document)
    }

    // Reports that paint their PDF pages themselves, on the GUI thread.
    virtual bool canDirectPrintToPdf() const { return false; }
    virtual bool directPrintToPdf(QPrinter *printer)
    {
        Q_UNUSED(printer)
        return false;
    }
    virtual bool directPrintToPdf(QPdfWriter *writer)
    {
        Q_UNUSED(writer)
        return false;
    }

    // Reports that write their second format straight to the file.
    virtual bool canDirectExportToOdf() const { return false; }
    virtual bool directExportToOdf(QIODevice *file)
    {
        Q_UNUSED(file)
        return false;
    }

    virtual void polishConfiguration(Utils::ObjectConfig &config) const { Q_UNUSED(config) }

    // Rewrites content.xml of a written ODT; false leaves it as written.
    virtual bool canPolishOdfContent() const { return false; }
    virtual bool polishOdfContent(QDomDocument &content)
    {
        Q_UNUSED(content)
        return false;
    }

    // fileName with words inserted before the report's name in its base
    // name, or appended after " - " when the name is not there. Separators
    // and ".." in words are neutralised; the result stays in fileName's
    // folder (fileName itself is returned when it would not).
    QString insertIntoFileName(const QString &fileName, const QString &words) const;

    // Titles the device and gives it the screenplay's page with the report
    // margins, as they were when the run started. Any thread.
    void setupDevice(QPagedPaintDevice *device, bool pdfWriter) const;

    // Runs work on a thread of its own and, meanwhile, this thread's event
    // loop without user input; work's result, or false when the loop was told
    // to quit first (the worker is then asked to stop and waited for).
    // objects (parentless, of this thread) move to the worker for the time of
    // the work and come back after it; the work creates and destroys
    // anything else it uses there. Progress goes to the progress report's
    // span [from, to]. Call on the generator's thread.
    bool runInBackground(const std::function<bool()> &work, const QList<QObject *> &objects,
        qreal from = 0, qreal to = 1);

    // For work run in the background: progress from 0 to 1 of the current
    // work, shown within its span (any thread); a failure's message, shown by
    // generate(); and whether the work is to stop.
    void setWorkProgress(qreal value);
    void setWorkFailure(const QString &message);
    static bool isWorkCancelled();

private:
    QString classInfo(const char *name) const;
    bool generateInto(QSaveFile *target);
    bool generateTextDocument(QSaveFile *target);
    bool printToPdf(QIODevice *target, QTextDocument *textDocument,
        QTextDocumentPagedPrinter *pagedPrinter, std::unique_ptr<QPrinter> printer,
        QTemporaryFile *printerFile);
    bool writeOdt(QIODevice *target, QTextDocument *textDocument);
    bool polishOdfFile(const QString &fileName);
    void takeDeviceSetup();

    Format m_format = PdfFormat;
    QString m_watermark;
    QString m_comment;

    // Of the run: what devices are set up with, taken from the model when it
    // starts.
    struct DeviceSetup
    {
        QString screenplayTitle;
        bool hasPageLayout = false;
        QPageLayout pageLayout;
    };
    DeviceSetup m_deviceSetup;

    // Of work running in the background. The span is set before the worker
    // starts; the last progress sent and the failure are the worker's until
    // it ends.
    qreal m_workFrom = 0;
    qreal m_workTo = 1;
    qreal m_workProgressSent = -1;
    QString m_workFailure;
    bool m_running = false;
    bool m_deletionHeld = false;
    QThread *m_workThread = nullptr;
    QEventLoop *m_workLoop = nullptr;
};
