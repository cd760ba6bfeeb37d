#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// Light or dark appearance of the user interface, with the values of Qt::ColorScheme.
// Qt 6.4 has no Qt::ColorScheme (it came with 6.5); this namespace stands in for it, so
// moving to Qt's enumeration later touches only this file.
namespace ColorScheme {
Q_NAMESPACE
QML_NAMED_ELEMENT(ColorScheme)

enum Value { Unknown = 0, Light = 1, Dark = 2 };
Q_ENUM_NS(Value)

// The scheme in force: the one the user chose in the program (setPreferred) or, while none is
// chosen, Dark when the application palette's window colour is dark and Light when it is
// light; Unknown without a GUI application.
Value current();

// The user's choice outranks the desktop's palette; Unknown follows the desktop again.
void setPreferred(Value value);

} // namespace ColorScheme

// Announces changes of ColorScheme::current(), standing in for the style hints'
// colorSchemeChanged of later Qt versions: a palette change or a choice that turns the
// scheme from light to dark or back emits colorSchemeChanged once. GUI thread only.
class ColorSchemeNotifier : public QObject
{
    Q_OBJECT

public:
    // Created on first use as a child of the application object; null without a GUI
    // application.
    static ColorSchemeNotifier *instance();
    ~ColorSchemeNotifier() override;

    ColorScheme::Value colorScheme() const { return m_colorScheme; }

signals:
    void colorSchemeChanged(ColorScheme::Value colorScheme);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ColorSchemeNotifier(QObject *parent);
    void refresh();
    friend void ColorScheme::setPreferred(ColorScheme::Value);

    ColorScheme::Value m_colorScheme = ColorScheme::Unknown;
};
