#pragma once

#include "editing/abstractsyntaxhighlighterdelegate.h"

#include <QColor>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class TextLimiter;
Q_MOC_INCLUDE("core/textlimiter.h")

// Colours the text beyond its limiter's word or letter limit. The limit
// position is worked out once per document change (and when a limiter is
// set), not per block; changing the limiter's counts takes effect at the next
// change. Owns the limiter it makes itself.
class TextLimiterSyntaxHighlighterDelegate : public AbstractSyntaxHighlighterDelegate
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit TextLimiterSyntaxHighlighterDelegate(QObject *parent = nullptr);
    ~TextLimiterSyntaxHighlighterDelegate() override;

    // Never null: setting null installs a new limiter of the delegate's own.
    Q_PROPERTY(TextLimiter *textLimiter READ textLimiter WRITE setTextLimiter NOTIFY
            textLimiterChanged)
    void setTextLimiter(TextLimiter *value);
    TextLimiter *textLimiter() const { return m_textLimiter; }

    // Colours of the text beyond the limit; a fully transparent colour is not applied.
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY
            backgroundColorChanged)
    void setBackgroundColor(const QColor &value);
    QColor backgroundColor() const { return m_backgroundColor; }

    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor NOTIFY textColorChanged)
    void setTextColor(const QColor &value);
    QColor textColor() const { return m_textColor; }

    // The document position from which the text exceeds the limit; -1 within it.
    Q_PROPERTY(int cursorLimitPosition READ cursorLimitPosition NOTIFY cursorLimitPositionChanged)
    int cursorLimitPosition() const { return m_cursorLimitPosition; }

    void highlightBlock(const QString &text) override;
    void onContentsChanged() override;

signals:
    void textLimiterChanged();
    void backgroundColorChanged();
    void textColorChanged();
    void cursorLimitPositionChanged();

private:
    void evaluateLimitPosition();
    void setCursorLimitPosition(int value);

    QPointer<TextLimiter> m_textLimiter;
    QColor m_backgroundColor = Qt::transparent;
    QColor m_textColor = Qt::red;
    int m_cursorLimitPosition = -1;
};
