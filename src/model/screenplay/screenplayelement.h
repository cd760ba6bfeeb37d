#pragma once

#include "core/qobjectproperty.h"
#include "core/qobjectserializer.h"
#include "model/screenplay/modifiable.h"

#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class Attachments;
class Notes;
class Scene;
class SceneElement;
class Screenplay;
Q_MOC_INCLUDE("model/screenplay/scene.h")
Q_MOC_INCLUDE("model/screenplay/screenplay.h")
Q_MOC_INCLUDE("model/notebook/notes.h")
Q_MOC_INCLUDE("model/notebook/attachments.h")

// One entry of a screenplay: either a scene element, which shows a scene of
// the structure (referred to by id and pointer, never owned), or a break that
// starts an act, an episode or an interval and carries its own title,
// subtitle, summary, notes and attachments. The entry also keeps what belongs
// to the position in the screenplay: the omitted flag, the user's scene
// number, the numbers the screenplay assigns, page breaks and editor hints.
//
// A scene element binds its scene once, directly (setScene) or by id through
// the structure of its screenplay's document (setSceneFromID). An id that
// does not bind is kept as it is, so it saves back unchanged. GUI thread only.
class ScreenplayElement : public QObject, public Modifiable, public QObjectSerializer::Interface
{
    Q_OBJECT
    Q_INTERFACES(QObjectSerializer::Interface)
    QML_ELEMENT

public:
    enum ElementType { SceneElementType = 0, BreakElementType = 1 };
    Q_ENUM(ElementType)

    Q_INVOKABLE explicit ScreenplayElement(QObject *parent);
    Q_INVOKABLE ScreenplayElement();
    ~ScreenplayElement() override;

    // Unique within the process; the first entry created gets 1.
    Q_PROPERTY(int serialNumber READ serialNumber CONSTANT)
    int serialNumber() const { return m_serialNumber; }

    // Assigned by the screenplay's numbering; -1 for breaks.
    Q_PROPERTY(int elementIndex READ elementIndex NOTIFY elementIndexChanged)
    int elementIndex() const { return m_elementIndex; }

    Q_PROPERTY(int actIndex READ actIndex NOTIFY actIndexChanged)
    int actIndex() const { return m_actIndex; }
    void setActIndex(int value);

    Q_PROPERTY(int episodeIndex READ episodeIndex NOTIFY episodeIndexChanged)
    int episodeIndex() const { return m_episodeIndex; }
    void setEpisodeIndex(int value);

    // Refused once the entry was bound by id.
    Q_PROPERTY(
        ElementType elementType READ elementType WRITE setElementType NOTIFY elementTypeChanged)
    void setElementType(ElementType value);
    ElementType elementType() const { return m_elementType; }

    // A Screenplay::BreakType value; breaks only.
    Q_PROPERTY(int breakType READ breakType WRITE setBreakType NOTIFY breakTypeChanged)
    void setBreakType(int value);
    int breakType() const { return m_breakType; }

    // The stored title, else sceneID(). Set by the screenplay's titling.
    Q_PROPERTY(QString breakTitle READ breakTitle NOTIFY breakTitleChanged)
    QString breakTitle() const;
    void setBreakTitle(const QString &value);

    Q_PROPERTY(
        QString breakSubtitle READ breakSubtitle WRITE setBreakSubtitle NOTIFY breakSubtitleChanged)
    void setBreakSubtitle(const QString &value);
    QString breakSubtitle() const { return m_breakSubtitle; }

    Q_PROPERTY(Screenplay *screenplay READ screenplay WRITE setScreenplay RESET resetScreenplay
            NOTIFY screenplayChanged STORED false)
    void setScreenplay(Screenplay *screenplay);
    Screenplay *screenplay() const { return m_screenplay; }
    void resetScreenplay();

    // The bound scene's id, else the stored id; a break's own id text or
    // "Act", "Episode", "Interval", "Break" by its break type.
    Q_PROPERTY(QString sceneID READ sceneID WRITE setSceneFromID NOTIFY sceneChanged)
    void setSceneFromID(const QString &id);
    QString sceneID() const;

    // The forced number ("#sceneNumber") when set, else the evaluated one.
    Q_PROPERTY(int sceneNumber READ sceneNumber NOTIFY sceneNumberChanged)
    int sceneNumber() const;

    // Stored upper-cased and trimmed.
    Q_PROPERTY(QString userSceneNumber READ userSceneNumber WRITE setUserSceneNumber NOTIFY
            userSceneNumberChanged)
    void setUserSceneNumber(const QString &value);
    QString userSceneNumber() const { return m_userSceneNumber; }

    Q_PROPERTY(bool hasUserSceneNumber READ hasUserSceneNumber NOTIFY userSceneNumberChanged)
    bool hasUserSceneNumber() const { return !m_userSceneNumber.isEmpty(); }

    Q_PROPERTY(
        QString resolvedSceneNumber READ resolvedSceneNumber NOTIFY resolvedSceneNumberChanged)
    QString resolvedSceneNumber() const;

    Q_PROPERTY(Scene *scene READ scene RESET resetScene NOTIFY sceneChanged STORED false)
    Scene *scene() const { return m_scene; }
    void setScene(Scene *scene);
    void resetScene();

    Q_PROPERTY(bool expanded READ isExpanded WRITE setExpanded NOTIFY expandedChanged)
    void setExpanded(bool value);
    bool isExpanded() const { return m_expanded; }

    // Scene elements only.
    Q_PROPERTY(bool omitted READ isOmitted WRITE setOmitted NOTIFY omittedChanged)
    void setOmitted(bool value);
    bool isOmitted() const { return m_omitted; }

    Q_PROPERTY(
        QJsonValue userData READ userData WRITE setUserData NOTIFY userDataChanged STORED false)
    void setUserData(const QJsonValue &value);
    QJsonValue userData() const { return m_userData; }

    Q_PROPERTY(qreal heightHint READ heightHint WRITE setHeightHint NOTIFY heightHintChanged)
    void setHeightHint(qreal value);
    qreal heightHint() const { return m_heightHint; }

    Q_PROPERTY(int cursorPositionHint READ cursorPositionHint WRITE setCursorPositionHint NOTIFY
            cursorPositionHintChanged)
    void setCursorPositionHint(int value);
    int cursorPositionHint() const { return m_cursorPositionHint; }

    Q_PROPERTY(bool selected READ isSelected WRITE setSelected NOTIFY selectedChanged STORED false)
    void setSelected(bool value);
    bool isSelected() const { return m_selected; }

    Q_PROPERTY(
        QString breakSummary READ breakSummary WRITE setBreakSummary NOTIFY breakSummaryChanged)
    void setBreakSummary(const QString &value);
    QString breakSummary() const { return m_breakSummary; }

    Q_PROPERTY(bool pageBreakAfter READ isPageBreakAfter WRITE setPageBreakAfter NOTIFY
            pageBreakAfterChanged)
    void setPageBreakAfter(bool value);
    bool isPageBreakAfter() const { return m_pageBreakAfter; }

    Q_PROPERTY(bool pageBreakBefore READ isPageBreakBefore WRITE setPageBreakBefore NOTIFY
            pageBreakBeforeChanged)
    void setPageBreakBefore(bool value);
    bool isPageBreakBefore() const { return m_pageBreakBefore; }

    // A break's own notes (attachments), else those of the bound scene.
    Q_PROPERTY(Notes *notes READ notes NOTIFY notesChanged)
    Notes *notes() const;

    Q_PROPERTY(Attachments *attachments READ attachments NOTIFY attachmentsChanged)
    Attachments *attachments() const;

    Q_PROPERTY(int wordCount READ wordCount NOTIFY wordCountChanged)
    int wordCount() const;

    Q_INVOKABLE void toggleSelection() { setSelected(!m_selected); }

    // "actBreak", "episodeBreak", "intervalBreak", "genericBreak",
    // "omittedScene", "scene" or "generic": the delegate the views use.
    QString delegateKind() const;

    // True once bound through setSceneFromID; the type is fixed from then on.
    bool isBoundById() const { return m_boundById; }
    // The id stored for binding (empty once a scene is bound by id).
    QString storedSceneId() const { return m_sceneID; }

    // QObjectSerializer::Interface
    bool canSerialize(const QMetaObject *mo, const QMetaProperty &prop) override;

signals:
    void aboutToDelete(ScreenplayElement *element);
    void elementIndexChanged();
    void actIndexChanged();
    void episodeIndexChanged();
    void elementTypeChanged();
    void breakTypeChanged();
    void breakTitleChanged();
    void breakSubtitleChanged();
    void screenplayChanged();
    void sceneNumberChanged();
    void userSceneNumberChanged();
    void resolvedSceneNumberChanged();
    void sceneChanged();
    void expandedChanged();
    void omittedChanged();
    void userDataChanged();
    void heightHintChanged();
    void cursorPositionHintChanged();
    void selectedChanged();
    void breakSummaryChanged();
    void pageBreakAfterChanged();
    void pageBreakBeforeChanged();
    void notesChanged();
    void attachmentsChanged();
    void wordCountChanged();
    void elementChanged();
    void sceneAboutToReset();
    void sceneReset(int elementIndex);
    void sceneContentChanged();
    void sceneHeadingChanged();
    void sceneElementChanged(SceneElement *sceneElement);
    void evaluateSceneNumberRequest();
    void sceneTypeChanged();
    void sceneTagsChanged(ScreenplayElement *ptr);
    void sceneGroupsChanged(ScreenplayElement *ptr);

protected:
    bool event(QEvent *event) override;

private:
    friend class Scene;
    friend class Screenplay;

    // Binds a new parent that is a screenplay and retries a pending id.
    void followParent();
    // The screenplay that lists this entry, told of its changes by direct
    // calls rather than a connection for each: an import makes thousands of
    // entries. Null while unlisted or while the entry's signals are blocked.
    Screenplay *listingScreenplay() const { return signalsBlocked() ? nullptr : m_listedIn; }
    void emitSceneTagsChanged();
    void emitSceneGroupsChanged();
    void emitEvaluateSceneNumberRequest();
    // What the bound scene and its heading report, passed on.
    void relaySceneReset(int elementIndex);
    void relaySceneContentChanged();
    void relaySceneHeadingChanged();
    void relayHeadingEnabledChanged();
    void relaySceneElementChanged(SceneElement *sceneElement);
    void relaySceneTypeChanged();
    // The bound scene ends: the entry forgets it, then resets its scene unless the scene's
    // signals were blocked, as when it followed the scene's destruction.
    void forgetEndingScene(bool reset);
    // False when the element already has a screenplay or screenplay is null.
    bool attachScreenplay(Screenplay *screenplay);
    void emitElementChanged();
    // Emits wordCountChanged after asking the screenplays that count the entry's words to
    // count again.
    void emitWordCountChanged();
    void emitSceneChanged();
    void emitScreenplayChanged();
    void emitSceneNumberChanged();
    void emitUserSceneNumberChanged();
    void emitBreakTitleChanged();
    // The numbering's outputs; each signals only on change.
    void setElementIndex(int value);
    void setEvaluatedSceneNumber(int value);
    void setUserSceneNumberDirectly(const QString &value);

    bool m_omitted = false;
    bool m_expanded = true;
    int m_breakType = -1;
    bool m_selected = false;
    int m_actIndex = -1;
    int m_serialNumber = -1;
    int m_elementIndex = -1;
    int m_episodeIndex = -1;
    int m_sceneNumber = -1;
    QString m_sceneID;
    Notes *m_notes = nullptr;
    Attachments *m_attachments = nullptr;
    QString m_breakTitle;
    QJsonValue m_userData;
    qreal m_heightHint = 0;
    int m_cursorPositionHint = -1;
    bool m_pageBreakAfter = false;
    bool m_pageBreakBefore = false;
    QString m_breakSummary;
    QString m_breakSubtitle;
    int m_forcedSceneNumber = -1;
    bool m_boundById = false;
    QString m_userSceneNumber;
    ElementType m_elementType = SceneElementType;
    // Not a tracked property: the scene tells its bound entries of its end (Scene::~Scene).
    Scene *m_scene = nullptr;
    QObjectProperty<Screenplay> m_screenplay;
    Screenplay *m_listedIn = nullptr;
    // The row a screenplay last found the entry at, checked before it searches its list:
    // every change of an entry asks for its row, and a search of each made a long list's
    // changes quadratic. Rows move only by inserts, moves and removals.
    int m_rowHint = -1;
    // The screenplay given to the entry, while it counts the entry's words: from the entry's
    // attachment until it is reset, the screenplay takes the entry out of its list or ends.
    // It and the listing screenplay hear of word count changes by direct calls, where a
    // connection of each entry to each cost more than the entry's other work.
    Screenplay *m_wordCounter = nullptr;
    // Whether a screenplay ever listed the entry: one that never was is in no list.
    bool m_everListed = false;
    // Set by the parent screenplay as it ends: it deletes the entry itself while the entry is
    // still its child, and a deferred deletion of each of its entries made the end of a long
    // screenplay quadratic.
    const QObject *m_endingParent = nullptr;
};
