#pragma once

#include "document/abstractimporter.h"

#include "interchange/xmlelement.h"

#include <QList>

// Reads a Final Draft (FDX) script: every scene-heading paragraph starts a
// scene (its scene properties give the card title, colour and synopsis, its
// number the user scene number, an omitted-scene wrapper an omitted entry);
// the other typed paragraphs become paragraphs of the current scene with
// their alignment and run formatting; dual-dialogue blocks become dual
// dialogues. Only the paragraphs of the script body are read: those directly
// under Content, inside a DualDialogue there (also when a paragraph wraps it)
// and inside an OmittedScene wrapper.
class FinalDraftImporter : public AbstractImporter
{
    Q_OBJECT
    Q_CLASSINFO("Format", "Final Draft")
    Q_CLASSINFO("NameFilters", "Final Draft (*.fdx)")

public:
    Q_INVOKABLE explicit FinalDraftImporter(QObject *parent = nullptr);
    ~FinalDraftImporter() override;

    bool canImport(const QString &fileName) const override;

    // The colour of an FDX colour value ("#" and three channels of four hex
    // digits, or six hex digits): black for an empty value, invalid for one
    // that names no colour.
    static QColor fdxColor(const QString &value);

protected:
    bool prepareImport(QIODevice *device) override;
    bool doImport(QIODevice *device) override;
    qsizetype preparedParagraphCount() const override;
    ScreenplayBudget::Usage preparedLargestScene() const override;

private:
    struct Paragraph
    {
        XmlElement element;
        bool omitted = false; // moved out of an omitted-scene wrapper
        bool firstSpeaker = false; // before the second cue of a dual dialogue
    };

    void collectParagraphs(const XmlElement &parent, bool omitted);
    void collectDualDialogue(const XmlElement &dualDialogue, bool omitted);
    void importParagraph(const Paragraph &paragraph, Scene *&scene);

    XmlElement m_root;
    QList<Paragraph> m_paragraphs;
    bool m_prepared = false;
    // The file carries this program's watermark: its scene colours were
    // written mixed with white and are unmixed when read.
    bool m_writtenHere = false;
};
