#pragma once

#include "core/abstracttextlimiter.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

// Applies the limits to a plain text: limitedText is the text with its white space
// simplified, cut to the lower of the limits (or to the one the mode names).
class TextLimiter : public AbstractTextLimiter
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit TextLimiter(QObject *parent = nullptr);
    ~TextLimiter() override;

    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    void setText(const QString &value);
    QString text() const { return m_text; }

    Q_PROPERTY(QString limitedText READ limitedText NOTIFY limitedTextChanged)
    QString limitedText() const { return m_limitedText; }

    void evaluateLimits() override;

signals:
    void textChanged();
    void limitedTextChanged();

private:
    void setLimitedText(const QString &value);

    QString m_text;
    QString m_limitedText;
};
