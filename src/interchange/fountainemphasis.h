#pragma once

#include <QList>
#include <QString>
#include <QTextLayout>

// Emphasis markers of the Fountain dialect and the character formats they
// stand for: "***" bold italic, "**" bold, "*" italic, "_" underline and "~~"
// strike-out, each written on both sides of the emphasised text. The text is
// never read as markup of any other kind: angle brackets, entities and runs of
// blanks pass through as they are.
namespace Fountain {

// Takes the markers out of text. On success outText receives the text without
// them and outFormats ranges covering the whole text (plain runs carry an
// empty format); true. False, outputs untouched, when the text holds no "*" or
// "_", or when no marker has a closing partner on the same line.
bool resolveEmphasis(
    const QString &text, QString &outText, QList<QTextLayout::FormatRange> &outFormats);

// The text as resolveEmphasis leaves it, without the formats: the markers
// that pair up taken out. positions, when given, receives for each character
// of the result its index in text.
QString withoutEmphasisMarkers(const QString &text, QList<int> *positions = nullptr);

// Writes markers around the runs of text that formats make bold (weight 700),
// italic, underlined or struck out. Trailing blanks of a run and line breaks
// stay outside its markers; closing markers mirror the opening order. out
// receives the result; always true.
bool emphasisMarkup(
    const QString &text, const QList<QTextLayout::FormatRange> &formats, QString &out);

} // namespace Fountain
