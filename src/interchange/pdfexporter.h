/*
 * Declares the PDF export of a screenplay as a set of option properties plus one protected
 * function, doExport(), that produces the document. The option getters override virtuals of
 * AbstractTextDocumentExporter, while the watermark and comment texts are stored in the second
 * base, PdfPageTextOptions. Control runs in one direction: options are set through the setters, an
 * export runs with them, and printedPageCount() can be read afterwards. The options are not all
 * independent, since the act and scene page-break options affect one another. The small class at
 * the end fills the printer's side bar slot with a painter that does nothing.
 */
#pragma once

#include "formatting/qtextdocumentpagesidebarinterface.h"
#include "interchange/abstracttextdocumentexporter.h"
#include "interchange/pdfpagetextoptions.h"

// Prints the screenplay as laid out for printing into a PDF 1.6 document,
// page by page through the paged printer (header, footer, watermark), into a
// private temporary file that is then copied onto the export's device.
class PdfExporter : public AbstractTextDocumentExporter, public PdfPageTextOptions
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")
    Q_CLASSINFO("Format", "Screenplay/PDF")
    Q_CLASSINFO("NameFilters", "PDF (*.pdf)")
    Q_CLASSINFO("Description", "Exports the current screenplay to PDF format.")
    Q_CLASSINFO("Icon", ":/icons/exporter/pdf.png")
    Q_CLASSINFO("Keywords", "print")
    Q_CLASSINFO("generateTitlePage_FieldLabel", "Generate title page.")
    Q_CLASSINFO("generateTitlePage_FieldEditor", "CheckBox")
    Q_CLASSINFO("includeLogline_FieldLabel", "Include logline in title page.")
    Q_CLASSINFO("includeLogline_FieldEditor", "CheckBox")
    Q_CLASSINFO("usePageBreaks_FieldLabel",
        "Use (MORE) and (CONT'D) breaks where appropriate. [May increase page count]")
    Q_CLASSINFO("usePageBreaks_FieldEditor", "CheckBox")
    Q_CLASSINFO("includeSceneNumbers_FieldLabel", "Include scene numbers in the generated PDF.")
    Q_CLASSINFO("includeSceneNumbers_FieldEditor", "CheckBox")
    Q_CLASSINFO("includeSceneIcons_FieldLabel", "Include scene icons in the generated PDF.")
    Q_CLASSINFO("includeSceneIcons_FieldEditor", "CheckBox")
    Q_CLASSINFO("printEachSceneOnANewPage_FieldLabel", "Print each scene on a new page.")
    Q_CLASSINFO("printEachSceneOnANewPage_FieldEditor", "CheckBox")
    Q_CLASSINFO("printEachSceneOnANewPage_FieldNote",
        "Automatically turned off if acts are included or printed on a new page.")
    Q_CLASSINFO("printEachActOnANewPage_FieldLabel", "Print each act on a new page.")
    Q_CLASSINFO("printEachActOnANewPage_FieldEditor", "CheckBox")
    Q_CLASSINFO("printEachActOnANewPage_FieldNote",
        "Automatically includes act breaks in the generated PDF.")
    Q_CLASSINFO("includeActBreaks_FieldLabel", "Include act breaks.")
    Q_CLASSINFO("includeActBreaks_FieldEditor", "CheckBox")
    Q_CLASSINFO("watermark_FieldLabel", "Watermark text, if enabled.")
    Q_CLASSINFO("watermark_FieldEditor", "TextBox")
    Q_CLASSINFO("watermark_IsPersistent", "false")
    Q_CLASSINFO("comment_FieldLabel", "Comment text for use with header & footer.")
    Q_CLASSINFO("comment_FieldEditor", "TextBox")
    Q_CLASSINFO("comment_IsPersistent", "false")

public:
    // Q_INVOKABLE makes the constructor callable through the meta-object, so an exporter can be
    // created from its QMetaObject with newInstance(). QML cannot create one because of
    // QML_UNCREATABLE, but it can still bind to the properties of an existing exporter.
    Q_INVOKABLE explicit PdfExporter(QObject *parent = nullptr);
    ~PdfExporter() override;

    // The getter is both the property's READ function and the override of a base-class virtual, so
    // code holding only the base type sees the same value as a QML binding. The same holds for the
    // other check box options down to includeActBreaks.
    Q_PROPERTY(bool generateTitlePage READ generateTitlePage WRITE setGenerateTitlePage NOTIFY
            generateTitlePageChanged)
    void setGenerateTitlePage(bool value);
    bool generateTitlePage() const override { return m_generateTitlePage; }

    // The label places the logline on the title page, which has its own switch in
    // generateTitlePage. The two are stored as separate flags.
    Q_PROPERTY(bool includeLogline READ includeLogline WRITE setIncludeLogline NOTIFY
            includeLoglineChanged)
    void setIncludeLogline(bool value);
    bool includeLogline() const override { return m_includeLogline; }

    // The (MORE) and (CONT'D) lines take up room on the page, hence the label's warning that the
    // page count may grow.
    Q_PROPERTY(
        bool usePageBreaks READ usePageBreaks WRITE setUsePageBreaks NOTIFY usePageBreaksChanged)
    void setUsePageBreaks(bool value);
    bool usePageBreaks() const override { return m_usePageBreaks; }

    Q_PROPERTY(bool includeSceneNumbers READ includeSceneNumbers WRITE setIncludeSceneNumbers NOTIFY
            includeSceneNumbersChanged)
    void setIncludeSceneNumbers(bool value);
    bool includeSceneNumbers() const override { return m_includeSceneNumbers; }

    Q_PROPERTY(bool includeSceneIcons READ includeSceneIcons WRITE setIncludeSceneIcons NOTIFY
            includeSceneIconsChanged)
    void setIncludeSceneIcons(bool value);
    bool includeSceneIcons() const override { return m_includeSceneIcons; }

    // Excludes printEachActOnANewPage: turning one on turns the other off.
    Q_PROPERTY(bool printEachSceneOnANewPage READ printEachSceneOnANewPage WRITE
            setPrintEachSceneOnANewPage NOTIFY printEachSceneOnANewPageChanged)
    void setPrintEachSceneOnANewPage(bool value);
    bool printEachSceneOnANewPage() const override { return m_printEachSceneOnANewPage; }

    // The field notes promise the user that this option brings act breaks along and that
    // printEachSceneOnANewPage gives way to acts. A change to the setters of these three options
    // has to keep that promise.
    Q_PROPERTY(bool printEachActOnANewPage READ printEachActOnANewPage WRITE
            setPrintEachActOnANewPage NOTIFY printEachActOnANewPageChanged)
    void setPrintEachActOnANewPage(bool value);
    bool printEachActOnANewPage() const override { return m_printEachActOnANewPage; }

    Q_PROPERTY(bool includeActBreaks READ includeActBreaks WRITE setIncludeActBreaks NOTIFY
            includeActBreaksChanged)
    void setIncludeActBreaks(bool value);
    bool includeActBreaks() const override { return m_includeActBreaks; }

    // Text of the watermark and of the header and footer comment fields.
    Q_PROPERTY(QString watermark READ watermark WRITE setWatermark NOTIFY watermarkChanged)
    void setWatermark(const QString &value);

    // READ names a getter inherited from PdfPageTextOptions. That base is no QObject, which moc
    // accepts as long as the QObject base stays first in the inheritance list. Both text options
    // are marked IsPersistent "false" in the class infos, an entry the check boxes do not have.
    Q_PROPERTY(QString comment READ comment WRITE setComment NOTIFY commentChanged)
    void setComment(const QString &value);

    QString fileNameExtension() const override { return QStringLiteral("pdf"); }
    // Fixed to true rather than offered as an option, because the PDF is made from the print
    // layout.
    bool usePrintingPurpose() const override { return true; }

    // The number of pages the last export printed.
    int printedPageCount() const { return m_printedPageCount; }

signals:
    void generateTitlePageChanged();
    void includeLoglineChanged();
    void usePageBreaksChanged();
    void includeSceneNumbersChanged();
    void includeSceneIconsChanged();
    void printEachSceneOnANewPageChanged();
    void printEachActOnANewPageChanged();
    void includeActBreaksChanged();
    // The signals for the two text options must be declared here, as a base that is no QObject
    // cannot have signals.
    void watermarkChanged();
    void commentChanged();

protected:
    // Protected, so outside code cannot call it on an exporter and has to start the export through
    // the base class.
    bool doExport(QIODevice *device) override;

private:
    // The defaults give a title page without logline, scene numbers, scene icons and
    // (MORE)/(CONT'D) breaks. Both new-page options start as false, which agrees with the rule
    // that they exclude each other.
    bool m_generateTitlePage = true;
    bool m_includeLogline = false;
    bool m_usePageBreaks = true;
    bool m_includeSceneNumbers = true;
    bool m_includeSceneIcons = true;
    bool m_printEachSceneOnANewPage = false;
    bool m_printEachActOnANewPage = false;
    bool m_includeActBreaks = false;
    // Stays 0 until an export sets it, so 0 can also mean that no export has run.
    int m_printedPageCount = 0;
};

// The page side bar of a PDF export: draws nothing.
class PdfSideBar : public QTextDocumentPageSideBarInterface
{
public:
    // The empty body leaves the page as it is.
    void paint(QPainter *, Side, const QRectF &, const QRectF &) override { }
};
