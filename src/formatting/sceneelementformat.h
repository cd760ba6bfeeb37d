#pragma once

#include "core/qobjectserializer.h"
#include "model/screenplay/modifiable.h"
#include "model/screenplay/sceneelement.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QtQml/qqmlregistration.h>

class ScreenplayFormat;
Q_MOC_INCLUDE("formatting/screenplayformat.h")

// The format of one paragraph type: language, font style and size, colours,
// alignment, indent, line height, space before and side margins (fractions of
// the content width). It turns them into the block and character formats of
// the editors, the layout, the exporters and the reports. Owned by its
// ScreenplayFormat, which is its parent. Used only on the thread that created
// it.
//
// Every setter returns at once when the value does not change; otherwise it
// emits its own signal, fontChanged when the value feeds the font, and
// elementFormatChanged (defaultLanguageCode emits no elementFormatChanged).
class SceneElementFormat : public QObject, public Modifiable, public QObjectSerializer::Interface
{
    Q_OBJECT
    Q_INTERFACES(QObjectSerializer::Interface)
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

public:
    enum Tristate { Auto = -1, Unset = 0, Set = 1 };
    Q_ENUM(Tristate)

    // Groups of settings that applyToAll() copies.
    enum Properties {
        FontSize = 0,
        FontStyle = 1,
        LineHeight = 2,
        LineSpacingBefore = 3,
        TextAlignment = 4,
        TextAndBackgroundColors = 5,
        TextIndent = 6,
        AllProperties = 7
    };
    Q_ENUM(Properties)

    SceneElementFormat(SceneElement::Type type, ScreenplayFormat *format);
    ~SceneElementFormat() override;

    Q_PROPERTY(ScreenplayFormat *format READ format CONSTANT STORED false)
    ScreenplayFormat *format() const { return m_format; }

    // Fixed for the object's life; written to JSON as "#kind" by the hook.
    Q_PROPERTY(SceneElement::Type elementType READ elementType CONSTANT)
    SceneElement::Type elementType() const { return m_elementType; }

    // The font of the paragraph's language with this format's style, size
    // and capitalization.
    Q_PROPERTY(QFont font READ font NOTIFY fontChanged)
    QFont font() const;

    // font() with the owning format's fontPointSizeDelta (the screen's zoom
    // level) added to its point size.
    Q_PROPERTY(QFont font2 READ font2 NOTIFY font2Changed)
    QFont font2() const;

    Q_PROPERTY(Tristate fontBold READ fontBold WRITE setFontBold NOTIFY fontBoldChanged)
    void setFontBold(Tristate value);
    Tristate fontBold() const { return m_fontBold; }

    Q_PROPERTY(Tristate fontItalics READ fontItalics WRITE setFontItalics NOTIFY fontItalicsChanged)
    void setFontItalics(Tristate value);
    Tristate fontItalics() const { return m_fontItalics; }

    Q_PROPERTY(Tristate fontUnderline READ fontUnderline WRITE setFontUnderline NOTIFY
            fontUnderlineChanged)
    void setFontUnderline(Tristate value);
    Tristate fontUnderline() const { return m_fontUnderline; }

    // 0 or less keeps the default font's size.
    Q_PROPERTY(
        int fontPointSize READ fontPointSize WRITE setFontPointSize NOTIFY fontPointSizeChanged)
    void setFontPointSize(int value);
    int fontPointSize() const { return m_fontPointSize; }

    Q_PROPERTY(QFont::Capitalization fontCapitalization READ fontCapitalization WRITE
            setFontCapitalization NOTIFY fontCapitalizationChanged)
    void setFontCapitalization(QFont::Capitalization value);
    QFont::Capitalization fontCapitalization() const { return m_fontCapitalization; }

    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor NOTIFY textColorChanged)
    void setTextColor(const QColor &value);
    QColor textColor() const { return m_textColor; }

    Q_PROPERTY(Qt::Alignment textAlignment READ textAlignment WRITE setTextAlignment NOTIFY
            textAlignmentChanged)
    void setTextAlignment(Qt::Alignment value);
    Qt::Alignment textAlignment() const { return m_textAlignment; }

    // Stored at alpha 0.25; black and white store as transparent.
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY
            backgroundColorChanged)
    void setBackgroundColor(const QColor &value);
    QColor backgroundColor() const { return m_backgroundColor; }

    // Pixels, 0 to 100.
    Q_PROPERTY(qreal textIndent READ textIndent WRITE setTextIndent NOTIFY textIndentChanged)
    void setTextIndent(qreal value);
    qreal textIndent() const { return m_textIndent; }

    // Proportional, 0.1 to 2.
    Q_PROPERTY(qreal lineHeight READ lineHeight WRITE setLineHeight NOTIFY lineHeightChanged)
    void setLineHeight(qreal value);
    qreal lineHeight() const { return m_lineHeight; }

    // Lines, 0 to 2.
    Q_PROPERTY(qreal lineSpacingBefore READ lineSpacingBefore WRITE setLineSpacingBefore NOTIFY
            lineSpacingBeforeChanged STORED false)
    void setLineSpacingBefore(qreal value);
    qreal lineSpacingBefore() const { return m_lineSpacingBefore; }

    // Fractions of the content width, 0 to 1.
    Q_PROPERTY(
        qreal leftMargin READ leftMargin WRITE setLeftMargin NOTIFY leftMarginChanged STORED false)
    void setLeftMargin(qreal value);
    qreal leftMargin() const { return m_leftMargin; }

    Q_PROPERTY(qreal rightMargin READ rightMargin WRITE setRightMargin NOTIFY rightMarginChanged
            STORED false)
    void setRightMargin(qreal value);
    qreal rightMargin() const { return m_rightMargin; }

    // QLocale::Language of the paragraphs of this type; -1 uses the owning
    // format's. In JSON as "defaultLanguage" through the hooks.
    Q_PROPERTY(int defaultLanguageCode READ defaultLanguageCode WRITE setDefaultLanguageCode NOTIFY
            defaultLanguageCodeChanged STORED false)
    void setDefaultLanguageCode(int value);
    int defaultLanguageCode() const { return m_defaultLanguageCode; }

    Q_PROPERTY(bool inTransaction READ isInTransaction NOTIFY inTransactionChanged)
    bool isInTransaction() const { return m_inTransaction; }

    // Activates this type's language (the owning format's active language
    // when this format has none) for typing.
    Q_INVOKABLE void activateDefaultLanguage();

    // Copies one group of settings (all groups for AllProperties) to the six
    // other formats of the owning format, through their setters.
    Q_INVOKABLE void applyToAll(SceneElementFormat::Properties properties);

    // Changes made between begin and commit still signal as usual; the commit
    // emits one more elementFormatChanged when anything changed meanwhile.
    Q_INVOKABLE void beginTransaction();
    Q_INVOKABLE bool hasChangesToCommit() const { return m_changeCounter > 0; }
    Q_INVOKABLE void commitTransaction();

    // Block format for a page width (the content width when null); an
    // alignment override of 0 keeps the type's alignment. Cached per page
    // width and override when a width is given.
    QTextBlockFormat createQTextBlockFormat(
        int alignmentOverride = 0, const qreal *pageWidth = nullptr, bool inDualDialogue = false);
    QTextCharFormat createQTextCharFormat(const qreal *pageWidth = nullptr);

    // Built-in values of every setting; margins, space before, capitalization
    // and alignment of the type are then set by the owning format.
    void resetToFactoryDefaults();

    // QObjectSerializer::Interface
    void serializeToJson(QJsonObject &json) override;
    void deserializeFromJson(const QJsonObject &json) override;

signals:
    void elementTypeChanged();
    void fontChanged();
    void font2Changed();
    void fontBoldChanged();
    void fontItalicsChanged();
    void fontUnderlineChanged();
    void fontPointSizeChanged();
    void fontCapitalizationChanged();
    void textColorChanged();
    void textAlignmentChanged();
    void backgroundColorChanged();
    void textIndentChanged();
    void lineHeightChanged();
    void lineSpacingBeforeChanged();
    void leftMarginChanged();
    void rightMarginChanged();
    void defaultLanguageCodeChanged();
    void elementFormatChanged();
    void inTransactionChanged();

private:
    void applyGroup(Properties group, SceneElementFormat *target) const;

    template <typename T, typename Signal>
    void assign(T &member, const T &value, Signal signal, bool feedsFont);
    void assignReal(
        qreal &member, qreal value, qreal min, qreal max, void (SceneElementFormat::*signal)());

    int m_fontPointSize = -1;
    int m_defaultLanguageCode = -1;
    int m_changeCounter = 0;
    bool m_inTransaction = false;
    QMetaObject::Connection m_transactionConnection;
    qreal m_textIndent = 0;
    qreal m_lineHeight = 1.0;
    qreal m_leftMargin = 0;
    qreal m_rightMargin = 0;
    qreal m_lineSpacingBefore = 0;
    QColor m_textColor = Qt::black;
    QColor m_backgroundColor = Qt::transparent;
    Tristate m_fontBold = Auto;
    Tristate m_fontItalics = Auto;
    Tristate m_fontUnderline = Auto;
    Qt::Alignment m_textAlignment = Qt::AlignLeft;
    SceneElement::Type m_elementType = SceneElement::Action;
    QFont::Capitalization m_fontCapitalization = QFont::MixedCase;
    ScreenplayFormat *m_format = nullptr;

    int m_cachedBlockAlignment = 0;
    qreal m_cachedBlockWidth = 0;
    QTextBlockFormat m_cachedBlockFormat;
    qreal m_cachedCharWidth = 0;
    QTextCharFormat m_cachedCharFormat;
};
