/*
 * Gives text its font in two layers: a base font over the whole block while enforcement is on,
 * then a script's family over each non-Latin run. The second layer is applied whether or not the
 * first one is. An accepted change to either property asks for a re-highlight, as does the
 * language engine's signal.
 */
#include "editing/languagefontsyntaxhighlighterdelegate.h"

#include "languages/languageengine.h"

#include <QFont>
#include <QTextDocument>

LanguageFontSyntaxHighlighterDelegate::LanguageFontSyntaxHighlighterDelegate(QObject *parent)
    : AbstractSyntaxHighlighterDelegate(parent)
{
    if (LanguageEngine *engine = LanguageEngine::instance())
        connect(engine, &LanguageEngine::scriptFontFamilyChanged, this,
            &LanguageFontSyntaxHighlighterDelegate::rehighlight);
}

LanguageFontSyntaxHighlighterDelegate::~LanguageFontSyntaxHighlighterDelegate() = default;

void LanguageFontSyntaxHighlighterDelegate::setDefaultFont(const QVariant &value)
{
    if (m_defaultFont == value)
        return;
    // A refused value leaves the old font and emits nothing; an invalid one passes, which is how a
    // set font is cleared.
    if (value.isValid() && value.userType() != QMetaType::QFont)
        return;
    m_defaultFont = value;
    emit defaultFontChanged();
    rehighlight();
}

void LanguageFontSyntaxHighlighterDelegate::setEnforceDefaultFont(bool value)
{
    if (m_enforceDefaultFont == value)
        return;
    m_enforceDefaultFont = value;
    emit enforceDefaultFontChanged();
    rehighlight();
}

void LanguageFontSyntaxHighlighterDelegate::highlightBlock(const QString &text)
{
    if (m_enforceDefaultFont) {
        QFont font;
        if (m_defaultFont.userType() == QMetaType::QFont)
            font = m_defaultFont.value<QFont>();
        else if (const QTextDocument *doc = document())
            font = doc->defaultFont();
        QTextCharFormat format;
        format.setFont(font);
        // Goes down before the script families, since laid over them it would hide them.
        setFormat(0, int(text.length()), format);
    }

    const QList<ScriptBoundary> boundaries = LanguageEngine::determineBoundaries(text);
    for (const ScriptBoundary &boundary : boundaries) {
        if (!boundary.isValid() || boundary.script() == QChar::Script_Latin)
            continue;
        QTextCharFormat format;
        // Only the family is set, so the run keeps the base font's size and weight.
        format.setProperty(QTextFormat::FontFamilies, QStringList { boundary.fontFamily() });
        // The end is exclusive: a run from 4 to 9 covers 5 characters.
        mergeFormat(boundary.start(), boundary.end() - boundary.start(), format);
    }
}

#include "moc_languagefontsyntaxhighlighterdelegate.cpp"
