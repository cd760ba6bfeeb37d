#pragma once

#include "document/abstractexporter.h"

#include <QDomDocument>
#include <QDomElement>

class Notes;
class PrintedParagraph;
class Scene;
class ScreenplayFormat;

// Writes the screenplay as an Open Screenplay Format document: page settings,
// paragraph styles, every scene's paragraphs with their character formats,
// the title page and the standard word lists, followed by an extension block
// with the text notes of the story, the scenes and the characters.
class OsfExporter : public AbstractExporter
{
    Q_OBJECT
    Q_CLASSINFO("Format", "Screenplay/Open Screenplay Format")
    Q_CLASSINFO("NameFilters", "Open Screenplay Format (*.xml)")
    Q_CLASSINFO("Description",
        "Exports the current screenplay to Open Screenplay Format (OSF) file format.")
    Q_CLASSINFO("Icon", ":/icons/exporter/osf.png")
    Q_CLASSINFO("includeSceneSynopsis_FieldLabel", "Include scene synopsis.")
    Q_CLASSINFO("includeSceneSynopsis_FieldEditor", "CheckBox")
    Q_CLASSINFO("includeSceneNotes_FieldLabel", "Include scene notes.")
    Q_CLASSINFO("includeSceneNotes_FieldEditor", "CheckBox")

public:
    Q_INVOKABLE explicit OsfExporter(QObject *parent = nullptr);
    ~OsfExporter() override;

    // Writes "synopsis" and "synopsis_color" on each scene's heading paragraph.
    Q_PROPERTY(bool includeSceneSynopsis READ isIncludeSceneSynopsis WRITE setIncludeSceneSynopsis
            NOTIFY includeSceneSynopsisChanged)
    void setIncludeSceneSynopsis(bool value);
    bool isIncludeSceneSynopsis() const { return m_includeSceneSynopsis; }

    // Writes the scene's text notes as "note" on its heading paragraph.
    Q_PROPERTY(bool includeSceneNotes READ isIncludeSceneNotes WRITE setIncludeSceneNotes NOTIFY
            includeSceneNotesChanged)
    void setIncludeSceneNotes(bool value);
    bool isIncludeSceneNotes() const { return m_includeSceneNotes; }

    QString fileNameExtension() const override { return QStringLiteral("xml"); }
    bool canCopyToClipboard() const override { return false; }
    bool requiresConfiguration() const override { return true; }

signals:
    void includeSceneSynopsisChanged();
    void includeSceneNotesChanged();

protected:
    bool doExport(QIODevice *device) override;

private:
    ScreenplayFormat *displayFormat() const;
    void appendPageDetails(QDomDocument &doc, QDomElement &root, ScreenplayFormat *format) const;
    void appendStyles(QDomDocument &doc, QDomElement &root, ScreenplayFormat *format) const;
    void appendScene(QDomDocument &doc, QDomElement &paragraphs, Scene *scene) const;
    void appendTitlePage(QDomDocument &doc, QDomElement &root) const;
    void appendLists(QDomDocument &doc, QDomElement &root) const;
    int appendNotes(QDomDocument &doc, QDomElement &notes, const Notes *from, const QString &type,
        const QString &id, const QString &ref) const;

    bool m_includeSceneSynopsis = true;
    bool m_includeSceneNotes = true;
};
