#pragma once

#include "core/colorscheme.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The style hints that QML reads through Quelda.app.styleHints: the desktop's press-and-hold
// and cursor-flash times, and the colour scheme, which QML may set. Qt 6.4's own style hints
// cannot be told a colour scheme, so this object stands in for them. GUI thread only.
class StyleHints : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Use Quelda.app.styleHints.")

public:
    explicit StyleHints(QObject *parent = nullptr);
    ~StyleHints() override;

    // Milliseconds a press must last to count as press-and-hold.
    Q_PROPERTY(int mousePressAndHoldInterval READ mousePressAndHoldInterval NOTIFY
                       mousePressAndHoldIntervalChanged)
    int mousePressAndHoldInterval() const;

    // Milliseconds of one on-and-off cycle of a text cursor; 0 when it does not blink.
    Q_PROPERTY(int cursorFlashTime READ cursorFlashTime NOTIFY cursorFlashTimeChanged)
    int cursorFlashTime() const;

    // The scheme in force: the one set, or the desktop's while Unknown was set (Light when the
    // desktop tells none). Setting Unknown makes it follow the desktop again.
    Q_PROPERTY(ColorScheme::Value colorScheme READ colorScheme WRITE setColorScheme NOTIFY
                       colorSchemeChanged)
    ColorScheme::Value colorScheme() const;
    void setColorScheme(ColorScheme::Value value);

signals:
    void mousePressAndHoldIntervalChanged();
    void cursorFlashTimeChanged();
    void colorSchemeChanged();

private:
    void updateColorScheme();

    ColorScheme::Value m_requested = ColorScheme::Unknown;
    ColorScheme::Value m_colorScheme = ColorScheme::Light;
};
