#pragma once

#include "editing/abstractsyntaxhighlighterdelegate.h"

#include <QVariant>
#include <QtQml/qqmlregistration.h>

// Lays down each block's base font (defaultFont, else the document's default
// font, while enforceDefaultFont is on) and gives every run of a non-Latin
// script its script's font family. Runs first, so that the other delegates
// merge into what it lays down; re-highlights when a script's family changes.
class LanguageFontSyntaxHighlighterDelegate : public AbstractSyntaxHighlighterDelegate
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit LanguageFontSyntaxHighlighterDelegate(QObject *parent = nullptr);
    ~LanguageFontSyntaxHighlighterDelegate() override;

    // A QFont, or invalid for the document's default font; other values are refused.
    Q_PROPERTY(QVariant defaultFont READ defaultFont WRITE setDefaultFont NOTIFY defaultFontChanged)
    void setDefaultFont(const QVariant &value);
    QVariant defaultFont() const { return m_defaultFont; }

    Q_PROPERTY(bool enforceDefaultFont READ isEnforceDefaultFont WRITE setEnforceDefaultFont NOTIFY
            enforceDefaultFontChanged)
    void setEnforceDefaultFont(bool value);
    bool isEnforceDefaultFont() const { return m_enforceDefaultFont; }

    void highlightBlock(const QString &text) override;
    int sortOrder() const override { return -1; }

signals:
    void defaultFontChanged();
    void enforceDefaultFontChanged();

private:
    QVariant m_defaultFont;
    bool m_enforceDefaultFont = true;
};
