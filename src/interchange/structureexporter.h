/*
 * Declares the exporter whose options are Qt properties, each described by class-info entries that
 * give its label and editor. The entries are tied to a property only by the name in front of the
 * underscore, which the compiler does not check, so a renamed property needs its entries renamed
 * too. Three switches are stored here, while the watermark and comment texts come from the base
 * classes; doExport() uses all five when it builds the scene.
 */
#pragma once

#include "document/abstractexporter.h"
#include "interchange/pdfpagetextoptions.h"

// Writes the whole structure canvas as one PDF page sized to its content.
class StructureExporter : public AbstractExporter, public PdfPageTextOptions
{
    Q_OBJECT
    Q_CLASSINFO("Format", "Structure/Screenplay Structure")
    Q_CLASSINFO("NameFilters", "PDF (*.pdf)")
    Q_CLASSINFO("Description",
        "Exports the contents of the entire structure canvas as a single page PDF file.")
    Q_CLASSINFO("Icon", ":/icons/exporter/structure_pdf.png")
    Q_CLASSINFO("insertTitleCard_FieldLabel", "Include title card in the generated PDF.")
    Q_CLASSINFO("insertTitleCard_FieldEditor", "CheckBox")
    Q_CLASSINFO("enableHeaderFooter_FieldLabel", "Include header & footer in the generated PDF.")
    Q_CLASSINFO("enableHeaderFooter_FieldEditor", "CheckBox")
    Q_CLASSINFO("preferFeaturedImage_FieldLabel", "Include featured image for scene, if available.")
    Q_CLASSINFO("preferFeaturedImage_FieldEditor", "CheckBox")
    Q_CLASSINFO("watermark_FieldLabel", "Watermark text, if enabled.")
    Q_CLASSINFO("watermark_FieldEditor", "TextBox")
    Q_CLASSINFO("watermark_IsPersistent", "false")
    Q_CLASSINFO("comment_FieldLabel", "Comment text for use in title card.")
    Q_CLASSINFO("comment_FieldEditor", "TextBox")
    Q_CLASSINFO("comment_IsPersistent", "false")

public:
    // Q_INVOKABLE lets the meta-object system create an exporter without naming the class in code.
    Q_INVOKABLE explicit StructureExporter(QObject *parent = nullptr);
    ~StructureExporter() override;

    Q_PROPERTY(bool insertTitleCard READ isInsertTitleCard WRITE setInsertTitleCard NOTIFY
            insertTitleCardChanged)
    void setInsertTitleCard(bool value);
    bool isInsertTitleCard() const { return m_insertTitleCard; }

    Q_PROPERTY(bool enableHeaderFooter READ isEnableHeaderFooter WRITE setEnableHeaderFooter NOTIFY
            enableHeaderFooterChanged)
    void setEnableHeaderFooter(bool value);
    bool isEnableHeaderFooter() const { return m_enableHeaderFooter; }

    // Initially whether the canvas shows featured photos on its cards.
    Q_PROPERTY(bool preferFeaturedImage READ isPreferFeaturedImage WRITE setPreferFeaturedImage
            NOTIFY preferFeaturedImageChanged)
    void setPreferFeaturedImage(bool value);
    bool isPreferFeaturedImage() const { return m_preferFeaturedImage; }

    // The getter is inherited; the property, setter and signal are declared here, in the class
    // that carries Q_OBJECT.
    Q_PROPERTY(QString watermark READ watermark WRITE setWatermark NOTIFY watermarkChanged)
    void setWatermark(const QString &value);

    Q_PROPERTY(QString comment READ comment WRITE setComment NOTIFY commentChanged)
    void setComment(const QString &value);

    QString fileNameExtension() const override { return QStringLiteral("pdf"); }
    bool canCopyToClipboard() const override { return false; }
    bool requiresConfiguration() const override { return true; }

signals:
    void insertTitleCardChanged();
    void enableHeaderFooterChanged();
    void preferFeaturedImageChanged();
    void watermarkChanged();
    void commentChanged();

protected:
    // Returns false with a message in error() when there is no structure or its canvas is not in
    // index card mode; otherwise returns the result of the PDF writing.
    bool doExport(QIODevice *device) override;

private:
    bool m_insertTitleCard = true;
    bool m_enableHeaderFooter = true;
    // The constructor replaces this value with the one derived from the canvas.
    bool m_preferFeaturedImage = false;
};
