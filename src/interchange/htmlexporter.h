#pragma once

#include "document/abstractexporter.h"

#include <QChar>
#include <QMap>

class QTextStream;
class Screenplay;
class ScreenplayFormat;

// Writes the screenplay as one HTML page whose embedded style sheet follows
// the print format: a rule per paragraph type, a block per scene, a
// two-column table per dual dialogue, a font-family rule per writing system
// in the text and, optionally, copies of the program's font files in a
// "fonts" folder beside the page with @font-face rules pointing to them.
// Every text of the document is HTML-escaped; links are kept only for http,
// https and mailto targets.
class HtmlExporter : public AbstractExporter
{
    Q_OBJECT
    Q_CLASSINFO("Format", "Screenplay/HTML")
    Q_CLASSINFO("NameFilters", "HTML (*.html)")
    Q_CLASSINFO("Description", "Exports the current screenplay to HTML file format.")
    Q_CLASSINFO("Icon", ":/icons/exporter/html.png")
    Q_CLASSINFO("includeSceneNumbers_FieldLabel", "Include scene numbers in the generated HTML.")
    Q_CLASSINFO("includeSceneNumbers_FieldEditor", "CheckBox")
    Q_CLASSINFO("exportWithSceneColors_FieldLabel", "Export with scene colors.")
    Q_CLASSINFO("exportWithSceneColors_FieldEditor", "CheckBox")
    Q_CLASSINFO("bundleFonts_FieldLabel", "Export font files and reference them.")
    Q_CLASSINFO("bundleFonts_FieldNote",
        "Only built in fonts are exported when checked. And when unchecked, fonts will be looked "
        "up in the system.")
    Q_CLASSINFO("bundleFonts_FieldEditor", "CheckBox")

public:
    Q_INVOKABLE explicit HtmlExporter(QObject *parent = nullptr);
    ~HtmlExporter() override;

    // Puts "[<scene number>] " before each heading.
    Q_PROPERTY(bool includeSceneNumbers READ isIncludeSceneNumbers WRITE setIncludeSceneNumbers
            NOTIFY includeSceneNumbersChanged)
    void setIncludeSceneNumbers(bool value);
    bool isIncludeSceneNumbers() const { return m_includeSceneNumbers; }

    // Tints each scene's block with the scene's colour.
    Q_PROPERTY(bool exportWithSceneColors READ isExportWithSceneColors WRITE
            setExportWithSceneColors NOTIFY exportWithSceneColorsChanged)
    void setExportWithSceneColors(bool value);
    bool isExportWithSceneColors() const { return m_exportWithSceneColors; }

    // Copies the program's font files beside the page and references them.
    Q_PROPERTY(bool bundleFonts READ isBundleFonts WRITE setBundleFonts NOTIFY bundleFontsChanged)
    void setBundleFonts(bool value);
    bool isBundleFonts() const { return m_bundleFonts; }

    QString fileNameExtension() const override { return QStringLiteral("html"); }
    bool canCopyToClipboard() const override { return false; }
    bool requiresConfiguration() const override { return true; }

    // Writing system to font family, in ascending script order.
    using FontMap = QMap<QChar::Script, QString>;

signals:
    void includeSceneNumbersChanged();
    void exportWithSceneColorsChanged();
    void bundleFontsChanged();

protected:
    bool doExport(QIODevice *device) override;

private:
    static FontMap buildFontMap(const Screenplay *screenplay);
    void writeFontFaces(QTextStream &ts, const FontMap &fontMap) const;
    static void writeStyleSheet(QTextStream &ts, const FontMap &fontMap, ScreenplayFormat *format);

    bool m_includeSceneNumbers = false;
    bool m_exportWithSceneColors = false;
    bool m_bundleFonts = true;
};
