#include "formatting/pagewalk.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

namespace {

bool pageWalkInTable(const QTextBlock &block)
{
    return block.isValid() && QTextCursor(block).currentTable() != nullptr;
}

} // namespace

bool PageWalk::takesNoRoom(const QTextBlock &block)
{
    // Qt gives the empty paragraphs around a table no height of their own;
    // their lines stand where the table is.
    if (block.length() != 1 || pageWalkInTable(block))
        return false;
    return pageWalkInTable(block.previous()) || pageWalkInTable(block.next());
}

PageWalk::PageWalk(QTextDocument *document)
    : m_document(document)
{
}

int PageWalk::startAtOrBelow(double y)
{
    if (m_document == nullptr)
        return -1;
    QAbstractTextDocumentLayout *layout = m_document->documentLayout();
    for (QTextBlock block = m_document->findBlock(m_from); block.isValid(); block = block.next()) {
        const QTextLayout *textLayout = block.layout();
        if (textLayout == nullptr || textLayout->lineCount() == 0 || takesNoRoom(block))
            continue;
        // Lines are placed relative to the top of their paragraph's layout.
        const qreal top = layout->blockBoundingRect(block).top();
        for (int i = 0; i < textLayout->lineCount(); ++i) {
            const QTextLine line = textLayout->lineAt(i);
            if (top + line.y() >= y) {
                m_from = block.position();
                return block.position() + line.textStart();
            }
        }
    }
    return -1;
}
