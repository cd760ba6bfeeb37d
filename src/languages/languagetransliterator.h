#pragma once

#include "languages/transliterationoption.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class QKeyEvent;

// Turns phonetic Latin typing into another script while the writer types, in
// any QML editor that carries it as the attached LanguageTransliterator. The
// editor receives the Latin letters as usual; the transliterator keeps the
// word being typed, asks the option's engine for suggestions, and when the
// word ends (a space, punctuation, Return, a shortcut, a mouse press, losing focus)
// replaces the typed word with the chosen suggestion through an input-method
// commit. Escape drops the suggestions and keeps the Latin text; Up and Down
// choose among suggestions. It works only for an in-application option while
// the language engine handles language switching, and only on an editor that
// accepts input methods. GUI thread only.
class LanguageTransliterator : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Use as attached property.")
    QML_ATTACHED(LanguageTransliterator)
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(TransliterationOption option READ option WRITE setOption NOTIFY optionChanged)
    Q_PROPERTY(QObject *popup READ popup WRITE setPopup NOTIFY popupChanged)
    Q_PROPERTY(QString currentWord READ currentWord NOTIFY currentWordChanged)
    Q_PROPERTY(QStringList suggestions READ suggestions NOTIFY suggestionsChanged)
    Q_PROPERTY(
        int currentSuggestionIndex READ currentSuggestionIndex NOTIFY currentSuggestionIndexChanged)
    Q_PROPERTY(QRect textRect READ textRect NOTIFY textRectChanged)
    Q_PROPERTY(QObject *editor READ editor CONSTANT)

public:
    // Made as a child of the object it is attached to.
    explicit LanguageTransliterator(QObject *attachee);
    ~LanguageTransliterator() override;

    static LanguageTransliterator *qmlAttachedProperties(QObject *object);

    bool isEnabled() const { return m_enabled; }
    // Switching off first commits the current suggestion.
    void setEnabled(bool value);

    TransliterationOption option() const { return m_option; }
    // A different option (engine aside) commits the current suggestion first.
    void setOption(const TransliterationOption &value);

    // The suggestions popup; its property "transliterator" names this object
    // while it is the popup. Not owned.
    QObject *popup() const { return m_popup; }
    void setPopup(QObject *value);

    // The Latin word being typed, as the editor holds it.
    QString currentWord() const { return m_currentWord; }
    // Candidate replacements of the word; never the word itself.
    QStringList suggestions() const { return m_suggestions; }
    int currentSuggestionIndex() const { return m_currentSuggestionIndex; }
    // The area of the word being typed, in the editor's coordinates; null
    // when no word is being typed.
    QRect textRect() const { return m_textRect; }
    // The object attached to, when it accepts input methods; else null.
    QObject *editor() const { return m_editor; }

signals:
    void enabledChanged();
    void optionChanged();
    void popupChanged();
    void currentWordChanged();
    void suggestionsChanged();
    void currentSuggestionIndexChanged();
    void textRectChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool keyPressed(QKeyEvent *event);
    bool deletePressed(QKeyEvent *event, bool backwards);
    void typeCharacter(const QString &text);
    void setSuggestions(const QStringList &list);
    void setCurrentSuggestionIndex(int index);
    void widenTextRect(const QRect &cursorRect);
    bool commitSuggestion();
    void resetWord();
    void onLateSuggestions(const QString &word, const QStringList &options);

    int m_wordStart = -1;
    QRect m_textRect;
    QString m_currentWord;
    QStringList m_suggestions;
    int m_currentSuggestionIndex = -1;
    bool m_enabled = false;
    QObject *m_editor = nullptr;
    QPointer<QObject> m_popup;
    TransliterationOption m_option;
};
