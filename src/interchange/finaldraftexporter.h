#pragma once

#include "document/abstractexporter.h"

#include <QColor>
#include <QDomDocument>
#include <QDomElement>

class PrintedParagraph;
class Scene;
class ScreenplayElement;

// Writes the document's screenplay as a Final Draft XML file (".fdx"): scene
// headings and paragraphs with their types, alignment and character formats,
// dual dialogues, omitted scenes, optional scene properties (card title,
// colour, synopsis), the watermark record and the smart-type lists.
class FinalDraftExporter : public AbstractExporter
{
    Q_OBJECT
    Q_CLASSINFO("Format", "Screenplay/Final Draft")
    Q_CLASSINFO("NameFilters", "Final Draft (*.fdx)")
    Q_CLASSINFO("Description", "Exports the current screenplay to Final Draft (FDX) file format.")
    Q_CLASSINFO("Icon", ":/icons/exporter/final_draft.png")
    Q_CLASSINFO("markLanguagesExplicitly_FieldLabel",
        "Explicitly mark text-fragments of different languages.")
    Q_CLASSINFO("markLanguagesExplicitly_FieldEditor", "CheckBox")
    Q_CLASSINFO("includeSceneSynopsis_FieldLabel", "Include scene synopsis.")
    Q_CLASSINFO("includeSceneSynopsis_FieldEditor", "CheckBox")

public:
    Q_INVOKABLE explicit FinalDraftExporter(QObject *parent = nullptr);
    ~FinalDraftExporter() override;

    // Cuts every run at script boundaries; each run then names its script and
    // the script's font instead of a language.
    Q_PROPERTY(bool markLanguagesExplicitly READ isMarkLanguagesExplicitly WRITE
            setMarkLanguagesExplicitly NOTIFY markLanguagesExplicitlyChanged)
    void setMarkLanguagesExplicitly(bool value);
    bool isMarkLanguagesExplicitly() const { return m_markLanguagesExplicitly; }

    // Writes each scene's card title, colour and synopsis into its heading.
    Q_PROPERTY(bool includeSceneSynopsis READ isIncludeSceneSynopsis WRITE setIncludeSceneSynopsis
            NOTIFY includeSceneSynopsisChanged)
    void setIncludeSceneSynopsis(bool value);
    bool isIncludeSceneSynopsis() const { return m_includeSceneSynopsis; }

    QString fileNameExtension() const override { return QStringLiteral("fdx"); }
    bool canCopyToClipboard() const override { return false; }
    bool requiresConfiguration() const override { return true; }

    // "#RRRRGGGGBBBB": each 8-bit component as two upper-case hexadecimal
    // digits written twice; alpha is left out.
    static QString colorName(const QColor &color);

signals:
    void markLanguagesExplicitlyChanged();
    void includeSceneSynopsisChanged();

protected:
    bool doExport(QIODevice *device) override;

private:
    void writeScene(QDomDocument &doc, QDomElement &content, const ScreenplayElement *element);
    QDomElement createParagraph(QDomDocument &doc, const PrintedParagraph &paragraph,
        Qt::Alignment alignment, const QString &type);
    void appendRuns(QDomDocument &doc, QDomElement &paragraph, const PrintedParagraph &text,
        Qt::Alignment alignment);

    bool m_markLanguagesExplicitly = false;
    bool m_includeSceneSynopsis = true;
};
