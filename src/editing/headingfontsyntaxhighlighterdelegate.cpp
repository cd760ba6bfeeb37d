/*
 * Turns a block's heading level into character formatting, using six fonts held as members. The
 * constructor fills them from the application font, and the setters replace them one at a time
 * through setFont(), which stores, notifies and asks for a re-highlight. highlightBlock() then
 * picks one font by level and merges some of its properties over the block's text.
 */
#include "editing/headingfontsyntaxhighlighterdelegate.h"

#include "core/applicationservices.h"

#include <QApplication>

HeadingFontSyntaxHighlighterDelegate::HeadingFontSyntaxHighlighterDelegate(QObject *parent)
    : AbstractSyntaxHighlighterDelegate(parent)
{
    QFont font = QApplication::font();
    // The size must be in place before the next call, because the heading sizes are computed from
    // it.
    font.setPointSize(ApplicationServices::instance()->idealFontPointSize());
    initializeWithNormalFontAs(font);
}

HeadingFontSyntaxHighlighterDelegate::~HeadingFontSyntaxHighlighterDelegate() = default;

// The signal comes in as a member pointer so that one body serves all six properties. An equal
// value ends here, with no signal and no re-highlight.
void HeadingFontSyntaxHighlighterDelegate::setFont(
    QFont &member, const QFont &value, void (HeadingFontSyntaxHighlighterDelegate::*notify)())
{
    if (member == value)
        return;
    // Stored before the signal, so a handler that reads the property gets the new font.
    member = value;
    emit(this->*notify)();
    rehighlight();
}

void HeadingFontSyntaxHighlighterDelegate::setH1(const QFont &value)
{
    setFont(m_h1, value, &HeadingFontSyntaxHighlighterDelegate::h1Changed);
}

void HeadingFontSyntaxHighlighterDelegate::setH2(const QFont &value)
{
    setFont(m_h2, value, &HeadingFontSyntaxHighlighterDelegate::h2Changed);
}

void HeadingFontSyntaxHighlighterDelegate::setH3(const QFont &value)
{
    setFont(m_h3, value, &HeadingFontSyntaxHighlighterDelegate::h3Changed);
}

void HeadingFontSyntaxHighlighterDelegate::setH4(const QFont &value)
{
    setFont(m_h4, value, &HeadingFontSyntaxHighlighterDelegate::h4Changed);
}

void HeadingFontSyntaxHighlighterDelegate::setH5(const QFont &value)
{
    setFont(m_h5, value, &HeadingFontSyntaxHighlighterDelegate::h5Changed);
}

void HeadingFontSyntaxHighlighterDelegate::setNormal(const QFont &value)
{
    setFont(m_normal, value, &HeadingFontSyntaxHighlighterDelegate::normalChanged);
}

void HeadingFontSyntaxHighlighterDelegate::initializeWithNormalFontAs(const QFont &font)
{
    const auto heading = [&font](int extraPoints) {
        QFont result = font;
        if (extraPoints > 0)
            result.setPointSizeF(font.pointSizeF() + extraPoints);
        result.setWeight(QFont::Bold);
        return result;
    };
    // With a 12 point font, h1 to h5 become 20, 18, 16, 14 and 12 points.
    m_normal = font;
    m_h1 = heading(8);
    m_h2 = heading(6);
    m_h3 = heading(4);
    m_h4 = heading(2);
    m_h5 = heading(0);
}

void HeadingFontSyntaxHighlighterDelegate::highlightBlock(const QString &text)
{
    // The clamp keeps the index inside the seven entries below: level 0 (no heading) and anything
    // from 6 up, say 9, land on m_normal.
    const int level = qBound(0, currentBlock().blockFormat().headingLevel(), 6);
    const QFont fonts[] = { m_normal, m_h1, m_h2, m_h3, m_h4, m_h5, m_normal };
    const QFont &font = fonts[level];

    // Properties are set singly because setFont() on the format would bring the font's family
    // along too.
    QTextCharFormat format;
    format.setProperty(QTextFormat::FontPointSize, font.pointSizeF());
    format.setProperty(QTextFormat::FontWeight, int(font.weight()));
    // An oblique font counts as italic here.
    format.setProperty(QTextFormat::FontItalic, font.style() != QFont::StyleNormal);
    format.setProperty(QTextFormat::TextUnderlineStyle,
        font.underline() ? QTextCharFormat::SingleUnderline : QTextCharFormat::NoUnderline);
    format.setProperty(QTextFormat::FontCapitalization, int(font.capitalization()));
    format.setProperty(QTextFormat::FontLetterSpacing, font.letterSpacing());
    mergeFormat(0, int(text.length()), format);
}

#include "moc_headingfontsyntaxhighlighterdelegate.cpp"
