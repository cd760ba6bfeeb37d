/*
 * Turns one paragraph type's settings into Qt fonts and text formats. Setters store a value and
 * emit signals; elementFormatChanged reaches a handler connected in the constructor, which marks
 * the object modified and drops the cached block and character formats. Fonts are built on demand
 * from the language's font with the settings laid over it, and the character format starts from
 * font2(), so it includes the zoom delta. applyToAll() pushes settings into sibling formats
 * through their own setters, and a transaction counts changes without holding signals back.
 */
#include "formatting/sceneelementformat.h"

#include "core/fuzzycompare.h"
#include "formatting/screenplayformat.h"
#include "formatting/screenplayformat_p.h"
#include "formatting/screenplaypagelayout.h"
#include "languages/languageengine.h"

#include <QFontMetrics>
#include <QJsonObject>
#include <QMetaEnum>

SceneElementFormat::SceneElementFormat(SceneElement::Type type, ScreenplayFormat *format)
    : QObject(format)
    , m_elementType(type)
    , m_format(format)
{
    // Connected first and directly, so the caches are gone before listeners attached later hear
    // the signal. A cached width of -1 can never match, since a hit needs a width above 0.
    connect(
        this, &SceneElementFormat::elementFormatChanged, this,
        [this] {
            markAsModified();
            m_cachedBlockWidth = -1.0;
            m_cachedCharWidth = -1.0;
        },
        Qt::DirectConnection);
    connect(this, &SceneElementFormat::fontChanged, this, &SceneElementFormat::font2Changed);
    if (m_format != nullptr) {
        connect(m_format, &ScreenplayFormat::fontPointSizeDeltaChanged, this,
            &SceneElementFormat::font2Changed);
        // The cached character format contains the zoomed size, so a new delta has to go through
        // elementFormatChanged to drop it.
        connect(m_format, &ScreenplayFormat::fontPointSizeDeltaChanged, this,
            &SceneElementFormat::elementFormatChanged);
    }
}

SceneElementFormat::~SceneElementFormat() = default;

// A negative language code falls back to the owning format's default. Auto leaves a style as the
// language font has it, while Unset forces it off.
QFont SceneElementFormat::font() const
{
    int code = m_defaultLanguageCode;
    if (code < 0 && m_format != nullptr)
        code = m_format->defaultLanguageCode();
    QFont font = LanguageEngine::languageFont(code);
    if (m_fontBold != Auto)
        font.setWeight(m_fontBold == Set ? QFont::Bold : QFont::Normal);
    if (m_fontItalics != Auto)
        font.setItalic(m_fontItalics == Set);
    if (m_fontUnderline != Auto)
        font.setUnderline(m_fontUnderline == Set);
    if (m_fontPointSize > 0)
        font.setPointSize(m_fontPointSize);
    font.setCapitalization(m_fontCapitalization);
    return font;
}

QFont SceneElementFormat::font2() const
{
    QFont font = this->font();
    if (m_format != nullptr && m_format->fontPointSizeDelta() != 0)
        font.setPointSize(font.pointSize() + m_format->fontPointSizeDelta());
    return font;
}

// The member is stored before any signal, so listeners read the new value. The caches go only with
// the last signal, elementFormatChanged, so a listener that builds formats belongs on that one.
template <typename T, typename Signal>
void SceneElementFormat::assign(T &member, const T &value, Signal signal, bool feedsFont)
{
    if (member == value)
        return;
    member = value;
    emit(this->*signal)();
    if (feedsFont)
        emit fontChanged();
    emit elementFormatChanged();
}

void SceneElementFormat::assignReal(
    qreal &member, qreal value, qreal min, qreal max, void (SceneElementFormat::*signal)())
{
    // Clamping precedes the comparison, so a line height of 5 set while the member is already 2
    // emits nothing.
    value = qBound(min, value, max);
    if (Utils::fuzzyEqual(member, value))
        return;
    member = value;
    emit(this->*signal)();
    emit elementFormatChanged();
}

void SceneElementFormat::setFontBold(Tristate value)
{
    assign(m_fontBold, value, &SceneElementFormat::fontBoldChanged, true);
}

void SceneElementFormat::setFontItalics(Tristate value)
{
    assign(m_fontItalics, value, &SceneElementFormat::fontItalicsChanged, true);
}

void SceneElementFormat::setFontUnderline(Tristate value)
{
    assign(m_fontUnderline, value, &SceneElementFormat::fontUnderlineChanged, true);
}

void SceneElementFormat::setFontPointSize(int value)
{
    assign(m_fontPointSize, value, &SceneElementFormat::fontPointSizeChanged, true);
}

void SceneElementFormat::setFontCapitalization(QFont::Capitalization value)
{
    assign(m_fontCapitalization, value, &SceneElementFormat::fontCapitalizationChanged, true);
}

void SceneElementFormat::setTextColor(const QColor &value)
{
    assign(m_textColor, value, &SceneElementFormat::textColorChanged, false);
}

void SceneElementFormat::setTextAlignment(Qt::Alignment value)
{
    assign(m_textAlignment, value, &SceneElementFormat::textAlignmentChanged, false);
}

void SceneElementFormat::setBackgroundColor(const QColor &value)
{
    if (m_backgroundColor == value)
        return;
    // Opacity is forced first so that the comparison looks at the colour alone. Qt::transparent is
    // black with zero alpha and therefore ends up transparent again; opaque red becomes red at
    // alpha 0.25.
    QColor color = value;
    color.setAlphaF(1.0);
    if (color == QColor(Qt::black) || color == QColor(Qt::white))
        color = Qt::transparent;
    else
        color.setAlphaF(0.25);
    m_backgroundColor = color;
    emit backgroundColorChanged();
    emit elementFormatChanged();
}

void SceneElementFormat::setTextIndent(qreal value)
{
    assignReal(m_textIndent, value, 0, 100, &SceneElementFormat::textIndentChanged);
}

void SceneElementFormat::setLineHeight(qreal value)
{
    assignReal(m_lineHeight, value, 0.1, 2, &SceneElementFormat::lineHeightChanged);
}

void SceneElementFormat::setLineSpacingBefore(qreal value)
{
    assignReal(m_lineSpacingBefore, value, 0, 2, &SceneElementFormat::lineSpacingBeforeChanged);
}

void SceneElementFormat::setLeftMargin(qreal value)
{
    assignReal(m_leftMargin, value, 0, 1, &SceneElementFormat::leftMarginChanged);
}

void SceneElementFormat::setRightMargin(qreal value)
{
    assignReal(m_rightMargin, value, 0, 1, &SceneElementFormat::rightMarginChanged);
}

void SceneElementFormat::setDefaultLanguageCode(int value)
{
    if (m_defaultLanguageCode == value)
        return;
    m_defaultLanguageCode = value;
    emit defaultLanguageCodeChanged();
    emit fontChanged();
}

void SceneElementFormat::activateDefaultLanguage()
{
    // Unlike in font(), the fallback is the format's active language, not its default one. That
    // active language is then updated only if activateLanguage() returns true.
    int code = m_defaultLanguageCode;
    if (code < 0 && m_format != nullptr)
        code = m_format->activeLanguageCode();
    if (LanguageEngine::activateLanguage(code) && m_format != nullptr)
        m_format->setActiveLanguageCode(code);
}

void SceneElementFormat::applyToAll(Properties properties)
{
    if (m_format == nullptr)
        return;
    for (int type = SceneElement::Min; type <= SceneElement::Max; ++type) {
        SceneElementFormat *target = m_format->elementFormat(type);
        if (target == this)
            continue;
        if (properties == AllProperties) {
            // AllProperties doubles as the end of the group range 0 to 6, so a new group must be
            // numbered before it.
            for (int group = FontSize; group < AllProperties; ++group)
                applyGroup(Properties(group), target);
        } else {
            applyGroup(properties, target);
        }
    }
}

void SceneElementFormat::applyGroup(Properties group, SceneElementFormat *target) const
{
    switch (group) {
    case FontSize:
        // Copies the resolved size: with no size set here and a language font of 12 points, the
        // targets get 12, not -1.
        target->setFontPointSize(font().pointSize());
        break;
    case FontStyle:
        target->setFontBold(m_fontBold);
        target->setFontItalics(m_fontItalics);
        target->setFontUnderline(m_fontUnderline);
        break;
    case LineHeight:
        target->setLineHeight(m_lineHeight);
        break;
    case LineSpacingBefore:
        target->setLineSpacingBefore(m_lineSpacingBefore);
        break;
    case TextAlignment:
        target->setTextAlignment(m_textAlignment);
        break;
    case TextAndBackgroundColors:
        target->setTextColor(m_textColor);
        target->setBackgroundColor(m_backgroundColor);
        break;
    case TextIndent:
        target->setTextIndent(m_textIndent);
        break;
    // applyToAll() has already split this into single groups.
    case AllProperties:
        break;
    }
}

// Transactions do not nest: a second begin is ignored and the first commit ends the whole. Three
// changes give three elementFormatChanged signals, and the commit adds a fourth.
void SceneElementFormat::beginTransaction()
{
    if (m_inTransaction)
        return;
    m_inTransaction = true;
    emit inTransactionChanged();
    m_changeCounter = 0;
    m_transactionConnection = connect(
        this, &SceneElementFormat::elementFormatChanged, this, [this] { ++m_changeCounter; },
        Qt::DirectConnection);
}

void SceneElementFormat::commitTransaction()
{
    if (!m_inTransaction)
        return;
    m_inTransaction = false;
    emit inTransactionChanged();
    // Without this, changes outside a transaction would go on being counted, and the next begin
    // would add a second counter to the first.
    disconnect(m_transactionConnection);
    if (m_changeCounter > 0)
        emit elementFormatChanged();
    m_changeCounter = 0;
}

QTextBlockFormat SceneElementFormat::createQTextBlockFormat(
    int alignmentOverride, const qreal *pageWidth, bool inDualDialogue)
{
    QTextBlockFormat format;
    // The key leaves out inDualDialogue: the cache holds the plain format, and the dual-dialogue
    // changes are made to the returned copy further down.
    if (m_cachedBlockWidth > 0 && pageWidth != nullptr && *pageWidth == m_cachedBlockWidth
        && alignmentOverride == m_cachedBlockAlignment) {
        format = m_cachedBlockFormat;
    } else {
        const qreal zoom = m_format != nullptr ? m_format->devicePixelRatio() : 1.0;
        // Space before is measured in lines of the owning format's default font, not of this
        // type's font, so one setting means the same distance unit for every type.
        QFont metricsFont;
        if (m_format != nullptr)
            metricsFont = m_format->screen() != nullptr ? m_format->defaultFont2()
                                                        : m_format->defaultFont();
        const QFontMetrics metrics(metricsFont);
        qreal width = 0;
        if (pageWidth != nullptr) {
            width = *pageWidth;
        } else if (m_format != nullptr) {
            // Right after construction the rectangles are still pending; a
            // block made now would otherwise get no side margins.
            ScreenplayPageLayout *layout = m_format->pageLayout();
            layout->evaluateRectsNow();
            width = layout->contentWidth();
        }

        // With a line spacing of 20, one line before and a line height of 0.85, the top margin is
        // 17 and the line height 85 percent.
        format.setTopMargin(metrics.lineSpacing() * m_lineSpacingBefore * m_lineHeight);
        format.setLineHeight(m_lineHeight * 100, QTextBlockFormat::ProportionalHeight);
        // A width of 600, a margin of 0.2 and a pixel ratio of 2 give 240.
        format.setLeftMargin(width * m_leftMargin * zoom);
        format.setRightMargin(width * m_rightMargin * zoom);
        if (m_textIndent > 0)
            format.setTextIndent(m_textIndent);
        format.setAlignment(
            alignmentOverride != 0 ? Qt::Alignment(alignmentOverride) : m_textAlignment);
        if (m_backgroundColor.alphaF() > 0.00001)
            format.setBackground(QBrush(m_backgroundColor));

        if (pageWidth != nullptr) {
            m_cachedBlockFormat = format;
            m_cachedBlockWidth = *pageWidth;
            m_cachedBlockAlignment = alignmentOverride;
        }
    }

    if (inDualDialogue) {
        switch (m_elementType) {
        case SceneElement::Character:
            format.setAlignment(Qt::AlignHCenter);
            format.setLeftMargin(0);
            format.setRightMargin(0);
            break;
        case SceneElement::Dialogue:
        case SceneElement::Parenthetical: {
            const qreal left = format.leftMargin();
            const qreal right = format.rightMargin();
            // A quarter of the left margin stays, and the right one becomes three quarters of
            // their difference plus that quarter: 80 and 120 become 20 and 50.
            const qreal newLeft = left * 0.25;
            format.setLeftMargin(newLeft);
            format.setRightMargin((right - left) * 0.75 + newLeft);
            if (m_elementType == SceneElement::Parenthetical)
                format.setAlignment(Qt::AlignHCenter);
            break;
        }
        default:
            break;
        }
    }
    return format;
}

QTextCharFormat SceneElementFormat::createQTextCharFormat(const qreal *pageWidth)
{
    if (m_cachedCharWidth > 0 && pageWidth != nullptr && *pageWidth == m_cachedCharWidth)
        return m_cachedCharFormat;

    const QFont font = font2();
    QTextCharFormat format;
    format.setFontFamilies({ font.family() });
    format.setFontStretch(font.stretch());
    format.setFontOverline(font.overline());
    format.setFontPointSize(font.pointSizeF());
    format.setFontFixedPitch(font.fixedPitch());
    format.setFontWordSpacing(font.wordSpacing());
    format.setFontLetterSpacing(font.letterSpacing());
    format.setFontCapitalization(font.capitalization());
    format.setFontLetterSpacingType(font.letterSpacingType());
    // Normal style, normal weight, no underline and black text are left unset, so the format
    // carries only departures from them.
    if (font.style() != QFont::StyleNormal)
        format.setFontItalic(true);
    if (font.weight() != QFont::Normal)
        format.setFontWeight(font.weight());
    if (font.underline())
        format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    if (m_textColor != QColor(Qt::black))
        format.setForeground(QBrush(m_textColor));

    if (pageWidth != nullptr) {
        m_cachedCharFormat = format;
        m_cachedCharWidth = *pageWidth;
    }
    return format;
}

// Works through the setters, so each value that differs sends its own signals. Line height becomes
// 0.85, while a new object starts at 1.0.
void SceneElementFormat::resetToFactoryDefaults()
{
    setFontBold(Auto);
    setFontItalics(Auto);
    setFontUnderline(Auto);
    setFontCapitalization(QFont::MixedCase);
    setFontPointSize(-1);
    setLineHeight(0.85);
    setLeftMargin(0);
    setRightMargin(0);
    setLineSpacingBefore(0);
    setTextIndent(0);
    setTextColor(Qt::black);
    setBackgroundColor(Qt::transparent);
    setTextAlignment(Qt::AlignLeft);
    setDefaultLanguageCode(-1);
}

// The type is stored as its enum key name, so renumbering the enum does not alter the JSON.
// deserializeFromJson() does not read it back, because the type is fixed at construction.
void SceneElementFormat::serializeToJson(QJsonObject &json)
{
    json.insert(QStringLiteral("defaultLanguage"), FormatJson::languageJson(m_defaultLanguageCode));
    json.insert(QStringLiteral("#kind"),
        QString::fromLatin1(QMetaEnum::fromType<SceneElement::Type>().valueToKey(m_elementType)));
}

void SceneElementFormat::deserializeFromJson(const QJsonObject &json)
{
    setDefaultLanguageCode(FormatJson::languageCodeFromJson(json));
}

#include "moc_sceneelementformat.cpp"
