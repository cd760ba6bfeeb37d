#pragma once

#include "core/utilsobjectconfig.h"
#include "document/abstractdeviceio.h"

#include <QIcon>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QDomDocument;
class QIODevice;
class QPagedPaintDevice;
class QPdfWriter;
class QPrinter;
class QTextDocument;
class QTextDocumentPagedPrinter;
class QTextDocumentWriter;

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
// leaves an existing file as it was. GUI thread only.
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

    virtual bool usePdfWriter() const { return false; }
    virtual QString personalizedFileName(const QString &fileName) const { return fileName; }

    // Fills the text document that is then printed or written as ODT; false
    // after reporting the reason.
    virtual bool doGenerate(QTextDocument *document)
    {
        Q_UNUSED(document)
        return false;
    }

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

    // Reports that paint their PDF pages themselves.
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

    // Titles the device and gives it the screenplay's page with the report margins.
    void setupDevice(QPagedPaintDevice *device, bool pdfWriter) const;

private:
    QString classInfo(const char *name) const;
    bool generateInto(QIODevice *target);
    bool printToPdf(QIODevice *target, QTextDocument *textDocument);
    bool writeOdt(QIODevice *target, QTextDocument *textDocument);
    bool polishOdfFile(const QString &fileName);

    Format m_format = PdfFormat;
    QString m_watermark;
    QString m_comment;
};
