#pragma once

#include "core/qobjectserializer.h"
#include "model/screenplay/modifiable.h"

#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTextLayout>
#include <QtQml/qqmlregistration.h>

class Scene;
class SpellCheckService;
Q_MOC_INCLUDE("model/screenplay/scene.h")

// One paragraph of a scene: an id, a type, a trimmed text, an alignment (in
// effect for Action paragraphs only) and character-format ranges over the
// text. The owning scene is the QObject parent. Every change of type, text,
// alignment and format ranges is recorded on the undo hub and reported to the
// scene once per kind per turn of the event loop (Scene::sceneElementChanged).
// GUI thread only.
class SceneElement : public QObject, public Modifiable, public QObjectSerializer::Interface
{
    Q_OBJECT
    Q_INTERFACES(QObjectSerializer::Interface)
    QML_ELEMENT
    Q_CLASSINFO("Type.Action:icon", "qrc:/icons/screenplay/action.png")
    Q_CLASSINFO("Type.Character:icon", "qrc:/icons/screenplay/character.png")
    Q_CLASSINFO("Type.Dialogue:icon", "qrc:/icons/screenplay/dialogue.png")
    Q_CLASSINFO("Type.Parenthetical:icon", "qrc:/icons/screenplay/parenthetical.png")
    Q_CLASSINFO("Type.Shot:icon", "qrc:/icons/screenplay/shot.png")
    Q_CLASSINFO("Type.Transition:icon", "qrc:/icons/screenplay/transition.png")
    Q_CLASSINFO("Type.Heading:icon", "qrc:/icons/screenplay/heading.png")
    Q_CLASSINFO("UndoBundleFor_type", "cursorPosition")

public:
    enum Type {
        Action = 0,
        Character = 1,
        Dialogue = 2,
        Parenthetical = 3,
        Shot = 4,
        Transition = 5,
        Heading = 6,
        Min = 0,
        Max = 6,
        All = -1
    };
    Q_ENUM(Type)

    Q_INVOKABLE explicit SceneElement(QObject *parent = nullptr);
    ~SceneElement() override;

    // The owning scene: the parent when it is a scene.
    Q_PROPERTY(Scene *scene READ scene CONSTANT STORED false)
    Scene *scene() const { return m_scene; }

    // Created on first read, checking on demand, fed with the paragraph's text; null while
    // the program has no spell checker (setSpellCheckFactory).
    Q_PROPERTY(QObject *spellCheck READ spellCheckObject CONSTANT STORED false)
    QObject *spellCheckObject();
    // The same; defined with the spell checker, which lives above the model.
    SpellCheckService *spellCheck();
    // Makes a paragraph's spell checker, with a "text" property kept equal to the paragraph's.
    // The editing layer sets it as the program starts.
    static void setSpellCheckFactory(QObject *(*factory)(SceneElement *element));

    // A braced UUID is assigned on first read; once set or read it never changes.
    Q_PROPERTY(QString id READ id WRITE setId NOTIFY idChanged)
    void setId(const QString &value);
    QString id() const;

    Q_PROPERTY(Type type READ type WRITE setType NOTIFY typeChanged)
    void setType(Type value);
    Type type() const { return m_type; }

    Q_PROPERTY(QString typeAsString READ typeAsString NOTIFY typeChanged)
    QString typeAsString() const;

    // Stored trimmed; textChanged carries the value passed.
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    void setText(const QString &value);
    QString text() const { return m_text; }

    // 0 for every type but Action; the stored value survives type changes.
    Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment NOTIFY alignmentChanged)
    void setAlignment(Qt::Alignment value);
    Qt::Alignment alignment() const;

    // Recomputed by the scene 100 ms after the last text change; at once
    // for a paragraph without a scene.
    Q_PROPERTY(int wordCount READ wordCount NOTIFY wordCountChanged)
    int wordCount() const { return m_wordCount; }

    void setTextFormats(const QList<QTextLayout::FormatRange> &formats);
    QList<QTextLayout::FormatRange> textFormats() const { return m_textFormats; }

    // The text and its formats as one edit leaves them (typing moves the formats along): one
    // undo step restores both. A text that differs only in surrounding white space sets the
    // formats alone, as setTextFormats does.
    void setTextWithFormats(const QString &value, const QList<QTextLayout::FormatRange> &formats);

    // Occurrences of text in the paragraph as {"from", "to"} objects (see Utils::TextSearch::findAll).
    Q_INVOKABLE QJsonArray find(const QString &text, int flags) const;

    // The text as printed: capitals for cues, headings, shots and transitions,
    // brackets around parentheticals, a colon after shots and transitions. Empty
    // for a blank paragraph, which prints nothing.
    QString formattedText() const;

    // Whether the paragraph holds nothing to print: no text but what its type adds (the
    // brackets of a parenthetical, the colon of a shot or transition), empty brackets and
    // white space.
    bool isBlank() const;

    // Tidies the text by the conventions of its type; true when it changed.
    bool polishText(Scene *previousScene);

    // Words after whose full stop no capital is forced; process-wide.
    static QStringList &autoCapitalizeExceptions();
    // Positions whose letters automatic capitalisation turns to capitals.
    QList<int> autoCapitalizePositions(const QStringList &exceptions) const;
    // Upper-cases those positions (with the process-wide exceptions) through
    // setText, inside an undo capture of the scene unless one is open; true
    // when any position was found.
    bool capitalizeSentences();

    // Drops the change reports not yet delivered to the scene.
    void discardPendingChanges();

    static QJsonArray textFormatsToJson(const QList<QTextLayout::FormatRange> &formats);
    static QList<QTextLayout::FormatRange> textFormatsFromJson(const QJsonArray &json);

    // QObjectSerializer::Interface
    void serializeToJson(QJsonObject &json) override;
    void deserializeFromJson(const QJsonObject &json) override;

signals:
    void aboutToDelete(SceneElement *element);
    void idChanged();
    void typeChanged();
    void textChanged(const QString &val);
    void alignmentChanged();
    void wordCountChanged();
    void elementChanged();

protected:
    bool event(QEvent *event) override;

private:
    friend class Scene;
    friend class SceneElementTypeUndoCommand;
    friend class SceneElementAlignmentUndoCommand;

    // Follows a parent change: the scene is the parent when it is one.
    void resolveScene();
    void emitElementChanged();
    // The paragraph is leaving scene as its parent.
    void leaveScene(Scene *scene);
    // Notes one change report of kind for the scene, which delivers it later.
    void reportChange(int kind);
    // Marks the word count stale: the scene recounts it later, a paragraph
    // without a scene now.
    void countWordsLater();
    // Recounts a stale word count, announcing a new number.
    void refreshWordCount();
    // Stores a text directly and reports it, without undo (renames, loading).
    void setTextDirectly(const QString &value);
    // setText, which with formats also stores them in the same undo step.
    void changeText(const QString &value, const QList<QTextLayout::FormatRange> *formats);
    // Whether formats would change the stored formats.
    bool formatsDiffer(const QList<QTextLayout::FormatRange> &formats) const;

    mutable QString m_id;
    Type m_type = Action;
    QString m_text;
    Qt::Alignment m_alignment;
    QList<QTextLayout::FormatRange> m_textFormats;
    Scene *m_scene = nullptr;
    // The scene whose list of paragraphs holds this one: it hears of every
    // change and of the paragraph's end.
    Scene *m_listedIn = nullptr;
    int m_wordCount = 0;
    bool m_wordCountStale = false;
    // One bit per Scene::SceneElementChangeType not yet delivered.
    int m_pendingChanges = 0;
    // The places the paragraph holds in its scene's queues of change reports.
    int m_queuedPlaces = 0;
    // The row its scene last found the paragraph at, checked before a search: paragraph
    // operations ask for rows, and a search for each made long scenes quadratic.
    mutable int m_rowHint = -1;
    // The index of the last place taken, in the queue it was taken in.
    qsizetype m_queuedAt = 0;
    QObject *m_spellCheck = nullptr;
};
