/*
 * Supplies the choices that set this export apart from other text document exports as small
 * overrides of the base class, and leaves the layout of the text to that class. The one stored
 * option is the scene number flag, off by default, which must be set before the export runs.
 */
#pragma once

#include "interchange/abstracttextdocumentexporter.h"

// Writes the screenplay as Open Document Text, laid out for display: no
// title page, page-break markers, scene icons or act breaks; scene numbers
// only when asked for.
class OdtExporter : public AbstractTextDocumentExporter
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")
    Q_CLASSINFO("Format", "Screenplay/Open Document Format")
    Q_CLASSINFO("NameFilters", "Open Document Format (*.odt)")
    Q_CLASSINFO("Description",
        "Exports the current screenplay to Open Document Text file format. Such files can be "
        "opened in Google Docs, Microsoft Word and Libre/Open Office.")
    Q_CLASSINFO("Icon", ":/icons/exporter/odt.png")
    Q_CLASSINFO(
        "includeSceneNumbers_FieldLabel", "Include scene numbers in the generated document.")
    Q_CLASSINFO("includeSceneNumbers_FieldEditor", "CheckBox")

public:
    Q_INVOKABLE explicit OdtExporter(QObject *parent = nullptr);
    ~OdtExporter() override;

    Q_PROPERTY(bool includeSceneNumbers READ includeSceneNumbers WRITE setIncludeSceneNumbers NOTIFY
            includeSceneNumbersChanged)
    void setIncludeSceneNumbers(bool value);
    // Serves as the property's reader and as the base class override, so a single flag drives
    // both.
    bool includeSceneNumbers() const override { return m_includeSceneNumbers; }

    QString fileNameExtension() const override { return QStringLiteral("odt"); }

    bool generateTitlePage() const override { return false; }
    bool usePrintingPurpose() const override { return false; }

signals:
    void includeSceneNumbersChanged();

protected:
    // Writes into memory first, so a failed conversion returns false before the device is touched.
    bool doExport(QIODevice *device) override;

private:
    bool m_includeSceneNumbers = false;
};
