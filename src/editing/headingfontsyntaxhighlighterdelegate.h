#pragma once

#include "editing/abstractsyntaxhighlighterdelegate.h"

#include <QFont>
#include <QtQml/qqmlregistration.h>

// Sizes and weights each block's text by the block's heading level (its
// QTextFormat::HeadingLevel): h1 to h5 for levels 1 to 5, normal for the rest.
// Only the point size, weight, italics, underline, capitalisation and letter
// spacing are merged; the family stays the one laid down before.
class HeadingFontSyntaxHighlighterDelegate : public AbstractSyntaxHighlighterDelegate
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit HeadingFontSyntaxHighlighterDelegate(QObject *parent = nullptr);
    ~HeadingFontSyntaxHighlighterDelegate() override;

    Q_PROPERTY(QFont h1 READ h1 WRITE setH1 NOTIFY h1Changed)
    void setH1(const QFont &value);
    QFont h1() const { return m_h1; }

    Q_PROPERTY(QFont h2 READ h2 WRITE setH2 NOTIFY h2Changed)
    void setH2(const QFont &value);
    QFont h2() const { return m_h2; }

    Q_PROPERTY(QFont h3 READ h3 WRITE setH3 NOTIFY h3Changed)
    void setH3(const QFont &value);
    QFont h3() const { return m_h3; }

    Q_PROPERTY(QFont h4 READ h4 WRITE setH4 NOTIFY h4Changed)
    void setH4(const QFont &value);
    QFont h4() const { return m_h4; }

    Q_PROPERTY(QFont h5 READ h5 WRITE setH5 NOTIFY h5Changed)
    void setH5(const QFont &value);
    QFont h5() const { return m_h5; }

    Q_PROPERTY(QFont normal READ normal WRITE setNormal NOTIFY normalChanged)
    void setNormal(const QFont &value);
    QFont normal() const { return m_normal; }

    // normal becomes font; h1 to h4 font 8, 6, 4 and 2 points larger and bold,
    // h5 font in bold. Emits nothing and does not re-highlight.
    Q_INVOKABLE void initializeWithNormalFontAs(const QFont &font);

    void highlightBlock(const QString &text) override;

signals:
    void h1Changed();
    void h2Changed();
    void h3Changed();
    void h4Changed();
    void h5Changed();
    void normalChanged();

private:
    void setFont(QFont &member, const QFont &value, void (HeadingFontSyntaxHighlighterDelegate::*notify)());

    QFont m_h1;
    QFont m_h2;
    QFont m_h3;
    QFont m_h4;
    QFont m_h5;
    QFont m_normal;
};
