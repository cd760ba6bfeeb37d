#pragma once

#include "editing/abstractsyntaxhighlighterdelegate.h"
#include "editing/spellcheckservice.h"
#include "editing/textfragment.h"

#include <QColor>
#include <QStringList>
#include <QTextBlockUserData>
#include <QTextCursor>
#include <QtQml/qqmlregistration.h>

class SpellCheckSyntaxHighlighterDelegate;

// A spell-check delegate's state in one block: the block and the block's own
// checker (on demand, debounced by 500 ms).
class SpellCheckSyntaxHighlighterUserData : public QTextBlockUserData
{
public:
    SpellCheckSyntaxHighlighterUserData(
        const QTextBlock &block, SpellCheckSyntaxHighlighterDelegate *delegate);
    ~SpellCheckSyntaxHighlighterUserData() override;

    // Hands the block's text to the checker when it changed, which checks it
    // 500 ms after the last change.
    void syncWithBlock();

    QTextBlock block;
    SpellCheckService spellCheck;
    SpellCheckSyntaxHighlighterDelegate *delegate = nullptr;
};

// Checks the spelling of every block of its highlighter's document, each block
// with its own SpellCheckService, and marks misspelled Latin-script words with
// the background colour and a text colour that reads on it (no underline);
// words of other scripts are never marked. Serves the editors' spelling
// commands at a document position.
class SpellCheckSyntaxHighlighterDelegate : public AbstractSyntaxHighlighterDelegate
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit SpellCheckSyntaxHighlighterDelegate(QObject *parent = nullptr);
    ~SpellCheckSyntaxHighlighterDelegate() override;

    // Laid over the background colour to choose the text colour; transparent by default.
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor NOTIFY textColorChanged)
    void setTextColor(const QColor &value);
    QColor textColor() const { return m_textColor; }

    // Translucent red by default, adapted to the colour scheme when applied.
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY
            backgroundColorChanged)
    void setBackgroundColor(const QColor &value);
    QColor backgroundColor() const { return m_backgroundColor; }

    // The editor's cursor; -1 when it has none.
    Q_PROPERTY(int cursorPosition READ cursorPosition WRITE setCursorPosition NOTIFY
            cursorPositionChanged)
    void setCursorPosition(int value);
    int cursorPosition() const { return m_cursorPosition; }

    Q_PROPERTY(bool wordUnderCursorIsMisspelled READ isWordUnderCursorIsMisspelled NOTIFY
            wordUnderCursorIsMisspelledChanged)
    bool isWordUnderCursorIsMisspelled() const { return m_wordUnderCursorIsMisspelled; }

    Q_PROPERTY(QStringList spellingSuggestionsForWordUnderCursor READ
            spellingSuggestionsForWordUnderCursor NOTIFY
                spellingSuggestionsForWordUnderCursorChanged)
    QStringList spellingSuggestionsForWordUnderCursor() const
    {
        return m_spellingSuggestionsForWordUnderCursor;
    }

    // Commands on the word at a document position; a position without a
    // checked word does nothing (or gives nothing).
    Q_INVOKABLE QStringList spellingSuggestionsForWordAt(int cursorPosition) const;
    Q_INVOKABLE void replaceWordAt(int cursorPosition, const QString &with);
    Q_INVOKABLE void replaceWordUnderCursor(const QString &with);
    // Adds the word to the personal dictionary (waiting for the spell-check
    // thread) and checks its block again.
    Q_INVOKABLE void addWordAtPositionToDictionary(int cursorPosition);
    Q_INVOKABLE void addWordUnderCursorToDictionary();
    // Adds the word to the document's ignore list and checks its block again.
    Q_INVOKABLE void addWordAtPositionToIgnoreList(int cursorPosition);
    Q_INVOKABLE void addWordUnderCursorToIgnoreList();

    void highlightBlock(const QString &text) override;

signals:
    void textColorChanged();
    void backgroundColorChanged();
    void cursorPositionChanged();
    void wordUnderCursorIsMisspelledChanged();
    void spellingSuggestionsForWordUnderCursorChanged();
    // A block's check finished with at least one misspelled word.
    void spellingMistakesDetected();

private:
    friend class SpellCheckSyntaxHighlighterUserData;

    struct SelectedWord
    {
        QTextCursor cursor;
        SpellCheckSyntaxHighlighterUserData *data = nullptr;
        bool isValid() const { return data != nullptr; }
    };
    // The word at a document position in a block this delegate has checked.
    SelectedWord selectWordAt(int position) const;
    // The misspelled word covering a document position; invalid when none.
    TextFragment fragmentAt(int position) const;
    void updateWordUnderCursor();
    void onBlockChecked(SpellCheckSyntaxHighlighterUserData *data);

    QColor m_textColor = QColor(0, 0, 0, 0);
    QColor m_backgroundColor = QColor(255, 0, 0, 64);
    int m_cursorPosition = -1;
    bool m_wordUnderCursorIsMisspelled = false;
    QStringList m_spellingSuggestionsForWordUnderCursor;
};
