#pragma once

#include "document/abstractimporter.h"

#include "interchange/xmlelement.h"

// Reads an Open Screenplay Format document: paragraphs typed by their base
// style become scenes and scene paragraphs with run formatting; scene-heading
// attributes give the scene id, synopsis, colour and a note; flagged cues
// become dual dialogues; the title page fills the screenplay's title-page
// fields and the notes section adds story, scene and character notes.
class OsfImporter : public AbstractImporter
{
    Q_OBJECT
    Q_CLASSINFO("Format", "Open Screenplay Format")
    Q_CLASSINFO("NameFilters", "Open Screenplay Format (*.xml)")

public:
    Q_INVOKABLE explicit OsfImporter(QObject *parent = nullptr);
    ~OsfImporter() override;

    bool canImport(const QString &fileName) const override;

protected:
    bool prepareImport(QIODevice *device) override;
    bool doImport(QIODevice *device) override;
    qsizetype preparedParagraphCount() const override;
    ScreenplayBudget::Usage preparedLargestScene() const override;

private:
    void importParagraphs(const XmlElement &paragraphs);
    void importTitlePage(const XmlElement &titlePage);
    void importNotes(const XmlElement &notes);

    XmlElement m_root;
    bool m_prepared = false;
};
