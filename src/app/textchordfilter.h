#pragma once

#include <QObject>

class QKeyEvent;

// Keeps the letters of key chords out of the program's text items. Qt Quick's text input and
// text edit type the text of a press made with Alt or Meta held (or with Control and Meta), so
// a chord whose shortcut is off at that moment, such as Alt+C while a field is being edited,
// replaced the selected text with its letter. Installed on the application object, the filter
// takes the text out of such a press as it reaches a text item; the press itself goes on, so
// key handlers and parents still see its key and modifiers, and shortcuts, which are decided
// before the press is delivered, fire as before. Text written with AltGr stays.
//
// Alt+Backspace in a text item deletes the word before the cursor, as the platform's own
// word-deleting key does, and no shortcut of the program takes it from the text. GUI thread
// only.
class TextChordFilter : public QObject
{
    Q_OBJECT

public:
    explicit TextChordFilter(QObject *parent = nullptr);
    ~TextChordFilter() override;

    // Whether the press carries printable text that a chord made: Alt, Control or Meta held,
    // unless AltGr wrote it. Under X11 AltGr arrives without Qt::AltModifier (at most with
    // Qt::GroupSwitchModifier), and Control with Alt is a chord; Windows reports AltGr as
    // Control with Alt. On macOS Option writes characters and counts as no chord.
    static bool isChordText(const QKeyEvent *event);

    // Whether the object is a Qt Quick text input or text edit, or derives from one.
    static bool isTextItem(const QObject *object);

    // Whether the text item that has the focus takes the key for itself, ahead of the
    // program's shortcuts and actions: Alt+Backspace, which deletes the word before the cursor.
    static bool focusClaimsKey(const QKeyEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
