/*
 * Marks misspelled words block by block and lets an editor query, replace or accept the word at a
 * position. Highlighting a block hands its text to the checker in that block's user data; when the
 * checker reports its fragments, onBlockChecked() highlights the block again, and that pass paints
 * them. The same report refreshes the word under the cursor. Commands find their word through the
 * block's user data, so they do nothing in a block that has none yet.
 */
#include "editing/spellchecksyntaxhighlighterdelegate.h"

#include "core/color.h"
#include "document/queldadocument.h"
#include "languages/languageengine.h"

#include <QTextDocument>

SpellCheckSyntaxHighlighterUserData::SpellCheckSyntaxHighlighterUserData(
    const QTextBlock &textBlock, SpellCheckSyntaxHighlighterDelegate *owner)
    : block(textBlock)
    , delegate(owner)
{
}

SpellCheckSyntaxHighlighterUserData::~SpellCheckSyntaxHighlighterUserData() = default;

void SpellCheckSyntaxHighlighterUserData::syncWithBlock()
{
    const QString text = block.text();
    // This ends the loop between checking and highlighting: a finished check highlights the block
    // again, which comes back here with the same text and stops. Without it each result would ask
    // for another check.
    if (spellCheck.text() == text)
        return;
    spellCheck.setText(text);
    spellCheck.scheduleUpdate();
}

SpellCheckSyntaxHighlighterDelegate::SpellCheckSyntaxHighlighterDelegate(QObject *parent)
    : AbstractSyntaxHighlighterDelegate(parent)
{
}

SpellCheckSyntaxHighlighterDelegate::~SpellCheckSyntaxHighlighterDelegate() = default;

void SpellCheckSyntaxHighlighterDelegate::setTextColor(const QColor &value)
{
    if (m_textColor == value)
        return;
    m_textColor = value;
    emit textColorChanged();
}

void SpellCheckSyntaxHighlighterDelegate::setBackgroundColor(const QColor &value)
{
    if (m_backgroundColor == value)
        return;
    m_backgroundColor = value;
    emit backgroundColorChanged();
}

void SpellCheckSyntaxHighlighterDelegate::setCursorPosition(int value)
{
    if (m_cursorPosition == value)
        return;
    m_cursorPosition = value;
    // Sent before the word is looked up, so a directly connected handler still reads the previous
    // word's flag and suggestions.
    emit cursorPositionChanged();
    updateWordUnderCursor();
}

void SpellCheckSyntaxHighlighterDelegate::highlightBlock(const QString &text)
{
    auto *data = static_cast<SpellCheckSyntaxHighlighterUserData *>(currentBlockUserData());
    if (data == nullptr) {
        data = new SpellCheckSyntaxHighlighterUserData(currentBlock(), this);
        // The sender is a member of the captured data, so the connection ends when the block's
        // data is deleted and the lambda is not left with a dangling pointer.
        connect(&data->spellCheck, &SpellCheckService::misspelledFragmentsChanged, this,
            [this, data] { onBlockChecked(data); });
        if (!setCurrentBlockUserData(data))
            return;
    }
    // Comes before the colour tests, so the block is checked for the cursor properties and
    // commands even when nothing is to be painted.
    data->syncWithBlock();

    const QColor background = Utils::Color::transform(m_backgroundColor);
    const QColor foreground
        = Utils::Color::textColorFor(Utils::Color::stacked(m_textColor, background));
    QTextCharFormat format;
    if (background.alpha() > 0)
        format.setBackground(background);
    if (foreground.alpha() > 0)
        format.setForeground(foreground);
    if (format.isEmpty())
        return;

    const QList<TextFragment> fragments = data->spellCheck.fragments();
    for (const TextFragment &fragment : fragments) {
        if (!fragment.isValid())
            continue;
        // A fragment of another script stays unpainted, but fragmentAt() still finds it, so the
        // cursor properties can report a word that carries no mark.
        const QString word = text.mid(fragment.start(), fragment.length());
        if (LanguageEngine::determineScript(word) == QChar::Script_Latin)
            mergeFormat(fragment.start(), fragment.length(), format);
    }
}

void SpellCheckSyntaxHighlighterDelegate::onBlockChecked(SpellCheckSyntaxHighlighterUserData *data)
{
    if (data->block.isValid())
        rehighlightBlock(data->block);
    // The cursor may stand in the block just checked, so its word can change state without the
    // cursor moving.
    updateWordUnderCursor();
    if (!data->spellCheck.fragments().isEmpty())
        emit spellingMistakesDetected();
}

SpellCheckSyntaxHighlighterDelegate::SelectedWord SpellCheckSyntaxHighlighterDelegate::selectWordAt(
    int position) const
{
    SelectedWord word;
    QTextDocument *doc = document();
    // characterCount() includes the final paragraph separator: a document holding "Hello" counts 6
    // and accepts positions 0 to 5. The -1 of a missing cursor ends here too.
    if (doc == nullptr || position < 0 || position > doc->characterCount() - 1)
        return word;
    word.cursor = QTextCursor(doc);
    word.cursor.setPosition(position);
    word.data = static_cast<SpellCheckSyntaxHighlighterUserData *>(
        blockUserData(word.cursor.block()));
    // The result is valid once the block has data, even with no word at the position, so callers
    // that use the text also test hasSelection().
    if (word.data != nullptr)
        word.cursor.select(QTextCursor::WordUnderCursor);
    return word;
}

TextFragment SpellCheckSyntaxHighlighterDelegate::fragmentAt(int position) const
{
    const SelectedWord word = selectWordAt(position);
    if (!word.isValid())
        return TextFragment();
    // Fragments count from the start of their block: in a block starting at 120, document position
    // 125 becomes 5.
    const int relative = position - word.cursor.block().position();
    const QList<TextFragment> fragments = word.data->spellCheck.fragments();
    for (const TextFragment &fragment : fragments) {
        if (fragment.start() <= relative && relative <= fragment.end())
            return fragment;
    }
    return TextFragment();
}

void SpellCheckSyntaxHighlighterDelegate::updateWordUnderCursor()
{
    const TextFragment fragment
        = m_cursorPosition >= 0 ? fragmentAt(m_cursorPosition) : TextFragment();
    const bool misspelled = fragment.isValid();
    const QStringList suggestions = misspelled ? fragment.suggestions() : QStringList();
    // Each signal is sent only for a real change. Moving between two misspelled words leaves the
    // flag alone and reports just the suggestions, if they differ.
    if (m_wordUnderCursorIsMisspelled != misspelled) {
        m_wordUnderCursorIsMisspelled = misspelled;
        emit wordUnderCursorIsMisspelledChanged();
    }
    if (m_spellingSuggestionsForWordUnderCursor != suggestions) {
        m_spellingSuggestionsForWordUnderCursor = suggestions;
        emit spellingSuggestionsForWordUnderCursorChanged();
    }
}

QStringList SpellCheckSyntaxHighlighterDelegate::spellingSuggestionsForWordAt(int cursorPosition) const
{
    const TextFragment fragment = fragmentAt(cursorPosition);
    return fragment.isValid() ? fragment.suggestions() : QStringList();
}

// Works on any word in a block with data, misspelled or not, because it asks selectWordAt() and
// not fragmentAt().
void SpellCheckSyntaxHighlighterDelegate::replaceWordAt(int cursorPosition, const QString &with)
{
    SelectedWord word = selectWordAt(cursorPosition);
    if (!word.isValid() || !word.cursor.hasSelection())
        return;
    word.cursor.insertText(with);
    word.data->syncWithBlock();
}

void SpellCheckSyntaxHighlighterDelegate::replaceWordUnderCursor(const QString &with)
{
    replaceWordAt(m_cursorPosition, with);
}

void SpellCheckSyntaxHighlighterDelegate::addWordAtPositionToDictionary(int cursorPosition)
{
    const SelectedWord word = selectWordAt(cursorPosition);
    if (!word.isValid() || !word.cursor.hasSelection())
        return;
    // The block's text is unchanged, so its check is asked for outright.
    if (SpellCheckService::addToDictionary(word.cursor.selectedText()))
        word.data->spellCheck.scheduleUpdate();
}

void SpellCheckSyntaxHighlighterDelegate::addWordUnderCursorToDictionary()
{
    addWordAtPositionToDictionary(m_cursorPosition);
}

void SpellCheckSyntaxHighlighterDelegate::addWordAtPositionToIgnoreList(int cursorPosition)
{
    const SelectedWord word = selectWordAt(cursorPosition);
    QueldaDocument *document = QueldaDocument::instance();
    if (!word.isValid() || !word.cursor.hasSelection() || document == nullptr)
        return;
    // The word joins the list before the check is scheduled, so that the check can take it into
    // account.
    document->addToSpellCheckIgnoreList(word.cursor.selectedText());
    word.data->spellCheck.scheduleUpdate();
}

void SpellCheckSyntaxHighlighterDelegate::addWordUnderCursorToIgnoreList()
{
    addWordAtPositionToIgnoreList(m_cursorPosition);
}

#include "moc_spellchecksyntaxhighlighterdelegate.cpp"
