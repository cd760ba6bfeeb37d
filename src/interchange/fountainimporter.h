#pragma once

#include "document/abstractimporter.h"
#include "interchange/fountainelement.h"

#include <memory>

class Screenplay;

namespace Fountain {
class Parser;

// Sets the screenplay's title-page fields from a title page: keys are matched
// after normalizedTitlePageKey, so "Based On" and "Phone Number" as the writer
// writes them are read back; a later pair replaces an earlier one of the same
// key. Emphasis markers are taken out of the values. Every field is written;
// one that the title page lacks becomes empty.
void loadTitlePage(const TitlePage &titlePage, Screenplay *screenplay);
} // namespace Fountain

// Builds the document from Fountain text, of a file or of the clipboard (a file that is not
// UTF-8 is read as Windows-1252, with a notification saying so):
// scenes, paragraphs with their emphasis, act breaks from top-level
// sections, synopses, title-page fields and dual dialogues.
class FountainImporter : public AbstractImporter
{
    Q_OBJECT
    Q_CLASSINFO("Format", "Fountain")
    Q_CLASSINFO("NameFilters", "Fountain (*.fountain *.txt)")

public:
    Q_INVOKABLE explicit FountainImporter(QObject *parent = nullptr);
    ~FountainImporter() override;

    bool canImport(const QString &fileName) const override;

    // Text of at least two line feeds that the parser, with the screenplay's
    // paste options, reads into at least one paragraph.
    bool canImportFromClipboard() const override;
    // Imports the clipboard's text as Fountain. A text with no element
    // leaves the document alone and returns false; otherwise the document is
    // replaced as a file import replaces it. The caller deletes the importer.
    bool importFromClipboard() override;

protected:
    bool prepareImport(QIODevice *device) override;
    bool doImport(QIODevice *device) override;
    qsizetype preparedParagraphCount() const override;
    ScreenplayBudget::Usage preparedLargestScene() const override;

private:
    bool importFrom(const Fountain::Parser &parser);

    std::unique_ptr<Fountain::Parser> m_parser;
    // Bytes of the file that were not UTF-8 and were read as Windows-1252; the writer is told
    // once it is in.
    qsizetype m_windows1252Bytes = 0;
    // Stray zero bytes left out of the text, told the same way.
    qsizetype m_zeroBytes = 0;
};
