#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QTextLayout>

class QTextCursor;

// The language engine of the program. For now it offers the script-aware
// text services the model needs; the language list, the transliteration
// engines and the settings join it later.
class LanguageEngine : public QObject
{
    Q_OBJECT

public:
    // Words of text: word boundaries that start an item, soft hyphens not counted.
    static int wordCount(const QString &text);

    // 0 for an empty text, else 1 plus the number of '.', '!' and '?'.
    static int sentenceCount(const QString &text);

    // Inserts text at the cursor and merges each format range (positions
    // relative to the inserted text) into the inserted characters. The cursor
    // ends after the inserted text. applyScriptFonts asks for the per-script
    // fonts of the language settings; without such settings the text keeps the
    // cursor's font.
    static void insertTextAtCursor(QTextCursor &cursor, const QString &text,
        const QList<QTextLayout::FormatRange> &formatRanges = {}, bool applyScriptFonts = false);

private:
    explicit LanguageEngine(QObject *parent = nullptr);
};
