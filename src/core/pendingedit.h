#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// Attached to a field that writes its text into the document only when an edit ends (on
// Return, when it is left): while the field holds typed text that the document lacks, the
// field calls edited() at each edit, which makes it pending. Whatever reads the document's
// changes (a save, the vault's copy, the question before a close, the end of the run) first
// calls PendingEdits::writeBackAll(), which asks each pending field through
// writeBackRequested() to write its text in now, as leaving it would, but leaving its text,
// cursor, selection, focus and completion list as they are. The field clears pending once the
// document holds its text, whether it wrote it or took the document's instead. GUI thread only.
class PendingEdit : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Use as attached property.")
    QML_ATTACHED(PendingEdit)

public:
    explicit PendingEdit(QObject *parent = nullptr);
    ~PendingEdit() override;

    static PendingEdit *qmlAttachedProperties(QObject *object);

    Q_PROPERTY(bool pending READ isPending WRITE setPending NOTIFY pendingChanged)
    bool isPending() const { return m_pending; }
    void setPending(bool value);

    // One more edit that the document lacks: pending now, and told to PendingEdits::edited().
    Q_INVOKABLE void edited();

signals:
    void pendingChanged();
    // The field writes its text into the document now. Emitted only while pending.
    void writeBackRequested();

private:
    bool m_pending = false;
};

// The pending edits of all fields: the QML singleton "PendingEdits". GUI thread only.
class PendingEdits : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    ~PendingEdits() override;

    // The process-wide instance, a child of the application object.
    static PendingEdits *instance();
    static PendingEdits *create(QQmlEngine *, QJSEngine *);

    // Whether some field holds an edit the document lacks.
    Q_PROPERTY(bool pending READ isPending NOTIFY pendingChanged)
    bool isPending() const;

    // Asks every pending field to write its edit into the document, one after the other,
    // before returning; a field made pending meanwhile is asked as well. Does nothing when
    // called again from inside a field's write-back.
    Q_INVOKABLE static void writeBackAll();

signals:
    void pendingChanged();
    // A field was edited: a change of the document, as far as copies of it are concerned,
    // which the document holds once the field writes it back.
    void edited();

private:
    explicit PendingEdits(QObject *parent);
};
