/*
 * Holds seven format values whose setters share one path: an equal value returns early, a new one
 * is stored before any signal goes out, so a listener reads the new state, then the value's own
 * signal fires and announce() reports the touched property ids. The flag m_updatingFromFormat
 * separates loading from editing: while values are loaded or reset, their own signals still
 * refresh the views but announce() stays silent. Without it, loading the format at the cursor
 * would look like a user's change.
 */
#include "editing/textformat.h"

#include <QBrush>
#include <QScopedValueRollback>

TextFormat::TextFormat(QObject *parent)
    : QObject(parent)
{
}

TextFormat::~TextFormat() = default;

QList<int> TextFormat::allProperties()
{
    return { QTextFormat::ForegroundBrush, QTextFormat::BackgroundBrush, QTextFormat::FontWeight,
        QTextFormat::FontItalic, QTextFormat::FontUnderline, QTextFormat::FontStrikeOut,
        QTextFormat::TextUnderlineStyle, QTextFormat::AnchorHref };
}

void TextFormat::announce(const QList<int> &properties)
{
    if (!m_updatingFromFormat)
        emit formatChanged(properties);
}

void TextFormat::setBold(bool value)
{
    if (m_bold == value)
        return;
    m_bold = value;
    emit boldChanged();
    announce({ QTextFormat::FontWeight });
}

void TextFormat::setItalics(bool value)
{
    if (m_italics == value)
        return;
    m_italics = value;
    emit italicsChanged();
    announce({ QTextFormat::FontItalic });
}

void TextFormat::setUnderline(bool value)
{
    if (m_underline == value)
        return;
    m_underline = value;
    emit underlineChanged();
    // toFormat() writes the underline when either id is listed, so both are named.
    announce({ QTextFormat::FontUnderline, QTextFormat::TextUnderlineStyle });
}

void TextFormat::setStrikeout(bool value)
{
    if (m_strikeout == value)
        return;
    m_strikeout = value;
    emit strikeoutChanged();
    announce({ QTextFormat::FontStrikeOut });
}

void TextFormat::setTextColor(const QColor &value)
{
    if (m_textColor == value)
        return;
    m_textColor = value;
    emit textColorChanged();
    announce({ QTextFormat::ForegroundBrush });
}

void TextFormat::setBackgroundColor(const QColor &value)
{
    if (m_backgroundColor == value)
        return;
    m_backgroundColor = value;
    emit backgroundColorChanged();
    announce({ QTextFormat::BackgroundBrush });
}

void TextFormat::setLink(const QString &value)
{
    if (m_link == value)
        return;
    m_link = value;
    emit linkChanged();
    announce({ QTextFormat::AnchorHref });
}

void TextFormat::reset()
{
    {
        // Silences announce() for the seven setters, so listeners get one formatChanged rather
        // than up to seven.
        const QScopedValueRollback<bool> quiet(m_updatingFromFormat, true);
        setTextColor(Qt::transparent);
        setBackgroundColor(Qt::transparent);
        setBold(false);
        setItalics(false);
        setUnderline(false);
        setStrikeout(false);
        setLink(QString());
    }
    // Emitted directly, not through announce(), and after the block has restored the flag: a
    // listener that calls updateFromFormat() from here would otherwise be turned away by its
    // guard.
    emit formatChanged(allProperties());
}

QTextCharFormat TextFormat::toFormat(const QList<int> &properties) const
{
    const QList<int> wanted = properties.isEmpty() ? allProperties() : properties;
    QTextCharFormat format;
    if (wanted.contains(QTextFormat::ForegroundBrush) && m_textColor != QColor(Qt::transparent))
        format.setForeground(QBrush(m_textColor));
    if (wanted.contains(QTextFormat::BackgroundBrush)
        && m_backgroundColor != QColor(Qt::transparent))
        format.setBackground(QBrush(m_backgroundColor));
    if (wanted.contains(QTextFormat::FontWeight) && m_bold)
        format.setFontWeight(700);
    if (wanted.contains(QTextFormat::FontItalic) && m_italics)
        format.setFontItalic(true);
    if ((wanted.contains(QTextFormat::FontUnderline)
            || wanted.contains(QTextFormat::TextUnderlineStyle))
        && m_underline)
        format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    if (wanted.contains(QTextFormat::FontStrikeOut) && m_strikeout)
        format.setFontStrikeOut(true);
    // Unlike the styles, an empty link is written too, as anchor false with an empty href, so
    // merging the result takes an existing link away.
    if (wanted.contains(QTextFormat::AnchorHref)) {
        format.setAnchor(!m_link.isEmpty());
        format.setAnchorHref(m_link);
    }
    return format;
}

void TextFormat::updateFromFormat(const QTextCharFormat &format)
{
    // A setter's signal may lead a listener back here; the nested call is ignored, so that the
    // outer load finishes with its own format.
    if (m_updatingFromFormat)
        return;
    const QScopedValueRollback<bool> quiet(m_updatingFromFormat, true);

    setTextColor(format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color()
                                                                   : QColor(Qt::transparent));
    setBackgroundColor(format.hasProperty(QTextFormat::BackgroundBrush)
            ? format.background().color()
            : QColor(Qt::transparent));
    // Bold means exactly 700, the weight toFormat() writes; a weight of 600 loads as not bold.
    setBold(format.hasProperty(QTextFormat::FontWeight)
        && format.intProperty(QTextFormat::FontWeight) == 700);
    setItalics(format.hasProperty(QTextFormat::FontItalic) && format.fontItalic());
    setStrikeout(format.hasProperty(QTextFormat::FontStrikeOut) && format.fontStrikeOut());
    // fontUnderline() is true for a single underline, so a wavy one loads as not underlined.
    setUnderline(format.hasProperty(QTextFormat::TextUnderlineStyle) && format.fontUnderline());
    setLink(format.isAnchor() && format.hasProperty(QTextFormat::AnchorHref) ? format.anchorHref()
                                                                            : QString());
}

#include "moc_textformat.cpp"
