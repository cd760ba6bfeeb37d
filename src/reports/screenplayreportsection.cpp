// Screenplay::writeToTextCursor: the scene notes of the notebook report.

#include "model/screenplay/screenplay.h"

#include "model/notebook/notes.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/screenplayelement.h"
#include "model/structure/structureelement.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Starts a new block in any case, so the heading never joins the text before it. The page break is
// a property of that block, so it moves with the heading.
void insertScreenplayReportHeading(QTextCursor &cursor, const QString &text, bool newPage)
{
    QTextBlockFormat blockFormat;
    blockFormat.setHeadingLevel(3);
    blockFormat.setTopMargin(10);
    if (newPage)
        blockFormat.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    QTextCharFormat charFormat;
    charFormat.setFontWeight(QFont::Bold);
    charFormat.setFontPointSize(16);
    cursor.insertBlock(blockFormat, charFormat);
    cursor.insertText(text);
}

} // namespace

// Walks the elements in screenplay order. A break gets a heading, its summary and its notes; a
// scene gets a heading and then hands the cursor to Scene::writeToTextCursor(). The cursor is
// passed on by reference, so each part continues where the last one ended.
void Screenplay::writeToTextCursor(QTextCursor &cursor, const WriteOptions &options) const
{
    // With both kinds of notes switched off the whole section is left out, headings included.
    if (!options.includeTextNotes && !options.includeFormNotes)
        return;

    for (const ScreenplayElement *element : m_elements) {
        if (element->elementType() == ScreenplayElement::BreakElementType) {
            const int type = element->breakType();
            // Each option applies to its own type of break; a break of another type stays on the
            // current page.
            const bool newPage = (options.actsOnNewPage && type == Act)
                || (options.episodesOnNewPage && type == Episode);
            insertScreenplayReportHeading(cursor,
                element->breakTitle() + QStringLiteral(" - ") + element->breakSubtitle(),
                newPage);
            if (!element->breakSummary().isEmpty()) {
                // Empty formats end the heading's level, bold and size, which the summary would
                // otherwise take over.
                cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
                cursor.insertText(QStringLiteral("Summary: ") + element->breakSummary());
            }
            if (const Notes *notes = element->notes()) {
                // Remembers the last block before the notes, which is the summary if there is one
                // and the heading if not. If that is block 12 and the notes end at 15, blocks 13
                // to 15 are indented. If no block is added, the loop does not run.
                const int headingBlock = cursor.block().blockNumber();
                Notes::WriteOptions notesOptions;
                notesOptions.includeTextNotes = true;
                notesOptions.includeFormNotes = true;
                notesOptions.includeCheckListNotes = true;
                notes->writeToTextCursor(cursor, notesOptions);
                // The break's notes sit one level under its heading.
                const int lastBlock = cursor.block().blockNumber();
                QTextDocument *document = cursor.document();
                for (int n = headingBlock + 1; n <= lastBlock; ++n) {
                    const QTextBlock block = document->findBlockByNumber(n);
                    // A second cursor changes the format, so the one used for writing stays at the
                    // end.
                    QTextCursor indent(block);
                    QTextBlockFormat format = block.blockFormat();
                    // Adds to the indent already there, so differences within the notes survive: 0
                    // and 2 become 1 and 3.
                    format.setIndent(format.indent() + 1);
                    indent.setBlockFormat(format);
                }
            }
            continue;
        }

        const Scene *scene = element->scene();
        if (element->elementType() != ScreenplayElement::SceneElementType || scene == nullptr
            || element->isOmitted())
            continue;
        QString title = scene->structureElement() != nullptr ? scene->structureElement()->title()
                                                              : QString();
        // The number goes with an enabled heading, as in "12. " before the title; without one the
        // title stands alone.
        if (scene->heading()->isEnabled())
            title = element->resolvedSceneNumber() + QStringLiteral(". ") + title;
        insertScreenplayReportHeading(cursor, title, false);

        Scene::WriteOptions sceneOptions;
        sceneOptions.headingLevel = 4;
        sceneOptions.includeFeaturedImage = true;
        sceneOptions.includeSynopsis = true;
        sceneOptions.includeIndexCardFields = true;
        sceneOptions.includeComments = true;
        sceneOptions.includeTextNotes = true;
        sceneOptions.includeFormNotes = true;
        // A scene without synopsis, comments and notes returns from this at once, which leaves
        // just its heading in the report.
        scene->writeToTextCursor(cursor, sceneOptions);
    }
}
