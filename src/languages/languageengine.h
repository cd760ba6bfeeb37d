#pragma once

#include <QFont>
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

    // Languages as the paragraph formats see them. Until the language models
    // and the script font table exist, every language is drawn in the
    // screenplay font (the font system falls back for glyphs it lacks).

    // Registers the resource faces of the screenplay font (Courier Prime
    // regular, bold, italic, bold italic) with the font database, once per
    // process. Does nothing until a QGuiApplication exists. Any thread.
    static void registerScreenplayFonts();

    // The font of a language's script at the screenplay's 12 points; also
    // for a code that names no language.
    static QFont languageFont(int languageCode);

    // The QLocale::Language key of the code, such as "English" or "Bangla";
    // empty when the code names no language.
    static QString languageName(int languageCode);

    // The application-wide default language: English.
    static int defaultLanguageCode();

    // Makes the language the one typed in; false, changing nothing, while no
    // input method serves it.
    static bool activateLanguage(int languageCode);

private:
    explicit LanguageEngine(QObject *parent = nullptr);
};
