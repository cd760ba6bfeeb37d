#pragma once

#include "languages/keyboardlayoutbackend.h"

#include <QLocale>
#include <QStringList>

// Keyboard layouts that a test sets: installedLayouts is what the system
// reports at the next refresh, activeId the active layout. Every switch is
// recorded; switching fails for the ids in refused.
class FakeKeyboardLayoutBackend : public KeyboardLayoutBackend
{
public:
    explicit FakeKeyboardLayoutBackend(const QList<KeyboardLayout> &layouts)
        : installedLayouts(layouts)
    {
        for (const KeyboardLayout &layout : layouts) {
            if (layout.isDefault)
                activeId = layout.id;
        }
        refreshLayouts();
    }

    static KeyboardLayout layout(const QString &id, QLocale::Language language, bool isDefault)
    {
        return { id, int(language),
            QLocale::languageToString(language) + QStringLiteral(" (")
                + QLocale::territoryToString(QLocale(language).territory()) + QLatin1Char(')'),
            isDefault };
    }

    QString name() const override { return QStringLiteral("Fake"); }

    // The system switched the input language by itself.
    void switchBySystem(const QString &id)
    {
        activeId = id;
        emit activeLanguageChanged();
    }

    QList<KeyboardLayout> installedLayouts;
    QString activeId;
    QStringList switches;
    QStringList refused;

protected:
    QList<KeyboardLayout> readLayouts() override { return installedLayouts; }
    QString activeLayoutId() const override { return activeId; }
    bool switchToLayout(const KeyboardLayout &layout) override
    {
        switches.append(layout.id);
        if (refused.contains(layout.id))
            return false;
        activeId = layout.id;
        return true;
    }
};
