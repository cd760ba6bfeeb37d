#pragma once

#include <QList>
#include <QString>
#include <QTextLayout>

class SceneElement;

// A paragraph's text as printed (SceneElement::formattedText) with the
// paragraph's character-format ranges moved onto it. The stored ranges count
// positions in the raw text; the printed text may be longer (the brackets
// added to a parenthetical, the colon after a shot or transition, letters
// that grow when upper-cased). Characters added before the raw text take the
// format of the range that starts it, characters added after it the format of
// the range that ends it.
//
// formats() are sorted, never overlap and cover every character of text():
// a gap that no stored range covers gets a range of its own with an empty
// format, so writers that emit one run per range drop no character and write
// none twice. A plain value.
class PrintedParagraph
{
public:
    PrintedParagraph() = default;
    // The text with ranges already in its own positions.
    PrintedParagraph(const QString &text, const QList<QTextLayout::FormatRange> &formats);
    explicit PrintedParagraph(const SceneElement *element);

    QString text() const { return m_text; }
    QList<QTextLayout::FormatRange> formats() const { return m_formats; }
    // False when the paragraph carried no character-format range at all.
    bool hasFormats() const { return m_hasFormats; }

    // The piece of length characters from start, with the ranges cut to it.
    PrintedParagraph mid(int start, int length) const;

    // The raw ranges, given in positions of rawText, moved onto printedText,
    // which holds the raw text (or its upper-cased form, when upperCased)
    // after prefixLength added characters.
    static QList<QTextLayout::FormatRange> mapRanges(const QString &rawText,
        const QString &printedText, int prefixLength, bool upperCased,
        const QList<QTextLayout::FormatRange> &rawRanges);

    // Sorted, cut free of overlaps, empty ones dropped and the gaps filled,
    // within a text of textLength characters.
    static QList<QTextLayout::FormatRange> normalized(
        QList<QTextLayout::FormatRange> ranges, int textLength);

private:
    QString m_text;
    QList<QTextLayout::FormatRange> m_formats;
    bool m_hasFormats = false;
};
