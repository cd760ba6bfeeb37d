/*
 * Declares the PDF export of one relationship graph as a QObject whose options are properties,
 * each paired with Q_CLASSINFO entries that give its label and editor. A caller hands over the
 * graph with setGraph() and sets the options; the writing itself happens in doExport(), which gets
 * the device to write to. The header and footer switch and the graph are kept here, while the
 * watermark and comment texts are read through inherited getters.
 */
#pragma once

#include "document/abstractexporter.h"
#include "interchange/pdfpagetextoptions.h"
#include "model/structure/characterrelationshipgraph.h"

#include <QPointer>

// Writes one character relationship graph as a single PDF page: the
// characters as cards, the relationships as labelled curves.
class CharacterRelationshipsGraphExporter : public AbstractExporter, public PdfPageTextOptions
{
    Q_OBJECT
    Q_CLASSINFO("Format", "Notebook/Character Relationship Graph")
    Q_CLASSINFO("NameFilters", "PDF (*.pdf)")
    Q_CLASSINFO(
        "Description", "Exports to PDF the current character relationship graph in the Notebook.")
    Q_CLASSINFO("Icon", ":/icons/exporter/character_relationship_graph.png")
    Q_CLASSINFO("enableHeaderFooter_FieldLabel", "Include header & footer in the generated PDF.")
    Q_CLASSINFO("enableHeaderFooter_FieldEditor", "CheckBox")
    Q_CLASSINFO("watermark_FieldLabel", "Watermark text, if enabled.")
    Q_CLASSINFO("watermark_FieldEditor", "TextBox")
    Q_CLASSINFO("watermark_IsPersistent", "false")
    Q_CLASSINFO("comment_FieldLabel", "Comment text for use in title card.")
    Q_CLASSINFO("comment_FieldEditor", "TextBox")
    Q_CLASSINFO("comment_IsPersistent", "false")

public:
    Q_INVOKABLE explicit CharacterRelationshipsGraphExporter(QObject *parent = nullptr);
    ~CharacterRelationshipsGraphExporter() override;

    // The label and editor entries above carry this property's name as their prefix, so a rename
    // has to be made in both places.
    Q_PROPERTY(bool enableHeaderFooter READ isEnableHeaderFooter WRITE setEnableHeaderFooter NOTIFY
            enableHeaderFooterChanged)
    void setEnableHeaderFooter(bool value);
    bool isEnableHeaderFooter() const { return m_enableHeaderFooter; }

    // watermark() is inherited, but the change signal is this class's own, as the property system
    // needs it in a QObject class.
    Q_PROPERTY(QString watermark READ watermark WRITE setWatermark NOTIFY watermarkChanged)
    void setWatermark(const QString &value);

    Q_PROPERTY(QString comment READ comment WRITE setComment NOTIFY commentChanged)
    void setComment(const QString &value);

    // A new graph also names the file after its title, in the folder of the
    // current file when that exists, else in the download folder.
    void setGraph(CharacterRelationshipGraph *graph);
    // Null until a graph is set, and null again once that graph has been deleted.
    CharacterRelationshipGraph *graph() const { return m_graph; }

    QString fileNameExtension() const override { return QStringLiteral("pdf"); }
    bool canCopyToClipboard() const override { return false; }
    bool requiresConfiguration() const override { return true; }

signals:
    void enableHeaderFooterChanged();
    void watermarkChanged();
    void commentChanged();

protected:
    bool doExport(QIODevice *device) override;

private:
    bool m_enableHeaderFooter = true;
    // Not owned. The QPointer clears itself when the graph is destroyed, so no dangling pointer is
    // left between setGraph() and the export.
    QPointer<CharacterRelationshipGraph> m_graph;
};
