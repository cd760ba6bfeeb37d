#pragma once

#include "languages/language.h"

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Tells the user interface which input language the operating system has
// active. Draws nothing. The code is -1 until the first turn of the event
// loop after creation, then follows the keyboard layout backend.
class PlatformLanguageObserver : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int activeLanguageCode READ activeLanguageCode NOTIFY activeLanguageCodeChanged)
    Q_PROPERTY(Language activeLanguage READ activeLanguage NOTIFY activeLanguageCodeChanged)

public:
    explicit PlatformLanguageObserver(QQuickItem *parent = nullptr);
    ~PlatformLanguageObserver() override;

    int activeLanguageCode() const { return m_activeLanguageCode; }

    // The supported language of the code, else the available one; invalid
    // for -1 or an unknown code.
    Language activeLanguage() const;

signals:
    void activeLanguageCodeChanged();

private:
    void observe();
    void updateActiveLanguageCode();

    int m_activeLanguageCode = -1;
};
