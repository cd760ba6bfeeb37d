#pragma once

#include "languages/keyboardlayoutbackend.h"

#include <QLocale>

// The keyboard layouts of a desktop whose input methods the program cannot
// list or switch: one layout, of the given locale's language (the system
// locale in the program; the C or POSIX locale counts as English (United
// States)). It is the default and the active layout, and activating it
// succeeds; the list never changes.
class LocaleKeyboardLayoutBackend : public KeyboardLayoutBackend
{
    Q_OBJECT

public:
    explicit LocaleKeyboardLayoutBackend(const QLocale &locale, QObject *parent = nullptr);
    ~LocaleKeyboardLayoutBackend() override;

    QString name() const override;

protected:
    QList<KeyboardLayout> readLayouts() override;
    QString activeLayoutId() const override;
    bool switchToLayout(const KeyboardLayout &layout) override;

private:
    KeyboardLayout m_layout;
};
