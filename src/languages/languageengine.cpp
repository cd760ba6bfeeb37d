#include "languages/languageengine.h"

#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>

LanguageEngine::LanguageEngine(QObject *parent)
    : QObject(parent)
{
}

int LanguageEngine::wordCount(const QString &text)
{
    static const QChar softHyphen(0x00AD);

    int count = 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    qsizetype position = finder.position();
    while (position >= 0 && position < text.length()) {
        if (finder.boundaryReasons().testFlag(QTextBoundaryFinder::StartOfItem)
            && text.at(position) != softHyphen)
            ++count;
        position = finder.toNextBoundary();
    }
    return count;
}

int LanguageEngine::sentenceCount(const QString &text)
{
    if (text.isEmpty())
        return 0;
    int count = 1;
    for (const QChar ch : text) {
        if (ch == u'.' || ch == u'!' || ch == u'?')
            ++count;
    }
    return count;
}

void LanguageEngine::insertTextAtCursor(QTextCursor &cursor, const QString &text,
    const QList<QTextLayout::FormatRange> &formatRanges, bool applyScriptFonts)
{
    // Per-script fonts come from the language settings, which are not part of
    // the program yet; until then every script keeps the cursor's font.
    Q_UNUSED(applyScriptFonts)

    const int start = cursor.position();
    cursor.insertText(text);
    const int end = cursor.position();

    for (const QTextLayout::FormatRange &range : formatRanges) {
        const int from = qBound(start, start + range.start, end);
        const int to = qBound(start, start + range.start + range.length, end);
        if (from >= to)
            continue;
        QTextCursor rangeCursor(cursor.document());
        rangeCursor.setPosition(from);
        rangeCursor.setPosition(to, QTextCursor::KeepAnchor);
        rangeCursor.mergeCharFormat(range.format);
    }
}
