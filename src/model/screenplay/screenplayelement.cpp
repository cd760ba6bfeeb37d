/*
 * Keeps one row of a screenplay in step with the scene it shows, the screenplay it is attached to
 * (m_screenplay) and the one that lists it (m_listedIn). Changes enter through the setters or
 * through the relay methods for the scene, and leave through the emit methods, many of which call
 * the listing screenplay directly before raising the public signal. Blocking the entry's signals
 * silences those direct calls too. Binding by id needs a screenplay whose document has a
 * structure, so an id given earlier waits until followParent() retries it. While a screenplay or
 * scene is set, setting another one is ignored.
 */
#include "model/screenplay/screenplayelement.h"

#include "core/fuzzycompare.h"
#include "core/garbagecollector.h"
#include "core/objectpropertyinfo.h"
#include "core/objectpropertyundoguard.h"
#include "core/smath.h"
#include "model/modeldocument.h"
#include "model/notebook/attachments.h"
#include "model/notebook/notes.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/screenplay.h"
#include "model/structure/structure.h"
#include "model/structure/structureelement.h"

#include <QDynamicPropertyChangeEvent>
#include <QEvent>
#include <QMetaProperty>

#include <cmath>
#include <memory>

namespace {

// Only ever counts up, so the number of a deleted entry is not given out again. It is a plain int
// without locking and relies on entries being created on one thread.
int s_serialNumberCounter = 0;

// A guard that records the property change, or null when the property's
// record is locked.
std::unique_ptr<ObjectPropertyUndoGuard> recordChange(QObject *object, const char *property)
{
    // Setters ask for the guard after their equality check and before they write the member, then
    // hold it until their change signals are out. A null result does not stop the change; it only
    // goes unrecorded.
    ObjectPropertyInfo *info = ObjectPropertyInfo::get(object, property);
    if (info == nullptr || info->isLocked)
        return nullptr;
    return std::make_unique<ObjectPropertyUndoGuard>(object, info->property);
}

} // namespace

ScreenplayElement::ScreenplayElement(QObject *parent)
    : QObject(parent)
    , m_serialNumber(++s_serialNumberCounter)
    , m_screenplay(this, "screenplay")
{
    // Nothing listens yet: the derived signals would only wake the screenplay.
    if (auto *screenplay = qobject_cast<Screenplay *>(parent))
        attachScreenplay(screenplay);
}

ScreenplayElement::ScreenplayElement()
    : ScreenplayElement(nullptr)
{
}

ScreenplayElement::~ScreenplayElement()
{
    // The scene keeps raw pointers to its entries and calls them directly, so the entry must leave
    // that list before it is gone.
    if (Scene *scene = m_scene)
        scene->m_entries.removeOne(this);
    if (Screenplay *screenplay = listingScreenplay())
        screenplay->onElementAboutToDelete(this);
    emit aboutToDelete(this);
    // Stop tracking without running the resets: they would delete this again.
    m_screenplay = nullptr;
    m_scene = nullptr;
}

// The change signals raise the signals derived from them here rather than
// through connections of the element to itself: an import makes thousands of
// elements. The derived ones go first, as they did when they were connected
// first. The listing screenplay hears of a change before any other receiver,
// as it did when it was connected at the insertion.
void ScreenplayElement::emitElementChanged()
{
    // Runs even while signals are blocked, so a silent change still counts as a modification.
    markAsModified();
    if (Screenplay *screenplay = listingScreenplay())
        screenplay->onElementChanged(this);
    emit elementChanged();
}

void ScreenplayElement::emitWordCountChanged()
{
    // m_wordCounter is read without listingScreenplay(), so blocked signals have to be checked
    // here.
    if (!signalsBlocked()) {
        if (m_wordCounter != nullptr)
            m_wordCounter->evaluateWordCountLater();
        // The attached and the listing screenplay are usually one object; the comparison keeps it
        // from being asked twice for one change.
        if (m_listedIn != nullptr && m_listedIn != m_wordCounter)
            m_listedIn->evaluateWordCountLater();
    }
    emit wordCountChanged();
}

void ScreenplayElement::emitSceneChanged()
{
    emitElementChanged();
    // A break without a title of its own shows sceneID() as its title, and setScene() changes the
    // id behind that, so the title may have changed as well. For a break this raises
    // elementChanged a second time.
    if (m_elementType == BreakElementType)
        emitBreakTitleChanged();
    emitWordCountChanged();
    emit sceneChanged();
}

void ScreenplayElement::emitScreenplayChanged()
{
    emitWordCountChanged();
    emit screenplayChanged();
}

void ScreenplayElement::emitSceneNumberChanged()
{
    emit resolvedSceneNumberChanged();
    emit sceneNumberChanged();
}

void ScreenplayElement::emitUserSceneNumberChanged()
{
    // The resolved number is announced at once because the user's number takes precedence in it.
    // The other entries may be affected too, hence the request to renumber that follows.
    emitElementChanged();
    emit resolvedSceneNumberChanged();
    emitEvaluateSceneNumberRequest();
    emit userSceneNumberChanged();
}

void ScreenplayElement::emitBreakTitleChanged()
{
    emitElementChanged();
    if (Screenplay *screenplay = listingScreenplay())
        emit screenplay->breakTitleChanged();
    emit breakTitleChanged();
}

void ScreenplayElement::emitEvaluateSceneNumberRequest()
{
    if (Screenplay *screenplay = listingScreenplay())
        screenplay->startSceneNumberTimer();
    emit evaluateSceneNumberRequest();
}

void ScreenplayElement::emitSceneTagsChanged()
{
    if (Screenplay *screenplay = listingScreenplay())
        emit screenplay->elementTagsChanged(this);
    emit sceneTagsChanged(this);
}

void ScreenplayElement::emitSceneGroupsChanged()
{
    if (Screenplay *screenplay = listingScreenplay())
        emit screenplay->elementSceneGroupsChanged(this);
    emit sceneGroupsChanged(this);
}

void ScreenplayElement::relaySceneReset(int elementIndex)
{
    if (Screenplay *screenplay = listingScreenplay())
        screenplay->onElementSceneReset(this, elementIndex);
    emit sceneReset(elementIndex);
}

void ScreenplayElement::relaySceneContentChanged()
{
    if (Screenplay *screenplay = listingScreenplay())
        emit screenplay->elementSceneContentChanged(this, m_scene);
    emit sceneContentChanged();
}

void ScreenplayElement::relaySceneHeadingChanged()
{
    // The screenplay's signal carries the heading, which can only be reached through a bound
    // scene. The entry's own signal has no such need and is raised either way.
    if (Screenplay *screenplay = listingScreenplay(); screenplay != nullptr && m_scene != nullptr)
        emit screenplay->elementSceneHeadingChanged(this, m_scene->heading());
    emit sceneHeadingChanged();
}

void ScreenplayElement::relayHeadingEnabledChanged()
{
    // Enabling or disabling a heading can alter the numbering as well as the heading, so both
    // paths are notified.
    emitEvaluateSceneNumberRequest();
    relaySceneHeadingChanged();
}

void ScreenplayElement::relaySceneElementChanged(SceneElement *sceneElement)
{
    if (Screenplay *screenplay = listingScreenplay())
        emit screenplay->elementSceneElementChanged(this, sceneElement);
    emit sceneElementChanged(sceneElement);
}

void ScreenplayElement::relaySceneTypeChanged()
{
    if (Screenplay *screenplay = listingScreenplay())
        screenplay->startSceneNumberTimer();
    emit sceneTypeChanged();
}

void ScreenplayElement::setActIndex(int value)
{
    // The indexes are results of numbering rather than edits: these setters neither mark the entry
    // as modified nor record an undo step.
    if (m_actIndex == value)
        return;
    m_actIndex = value;
    emit actIndexChanged();
}

void ScreenplayElement::setEpisodeIndex(int value)
{
    if (m_episodeIndex == value)
        return;
    m_episodeIndex = value;
    emit episodeIndexChanged();
}

void ScreenplayElement::setElementIndex(int value)
{
    if (m_elementIndex == value)
        return;
    m_elementIndex = value;
    emit elementIndexChanged();
}

void ScreenplayElement::setEvaluatedSceneNumber(int value)
{
    if (m_sceneNumber == value)
        return;
    m_sceneNumber = value;
    emitSceneNumberChanged();
}

// Takes the value as given: unlike setUserSceneNumber(), it records no undo step and does not trim
// or upper-case.
void ScreenplayElement::setUserSceneNumberDirectly(const QString &value)
{
    if (m_userSceneNumber == value)
        return;
    m_userSceneNumber = value;
    emitUserSceneNumberChanged();
}

void ScreenplayElement::setElementType(ElementType value)
{
    // An entry bound by id stands for a scene of the structure, so it can no longer turn into a
    // break.
    if (m_elementType == value || m_boundById)
        return;
    m_elementType = value;
    if (Screenplay *screenplay = listingScreenplay())
        screenplay->updateBreakTitlesLater();
    emit elementTypeChanged();

    Notes *oldNotes = m_notes;
    Attachments *oldAttachments = m_attachments;
    if (m_elementType == SceneElementType) {
        m_notes = nullptr;
        m_attachments = nullptr;
    } else {
        // A break owns its notes and attachments as child objects. A scene element keeps none, so
        // that notes() and attachments() fall through to the scene.
        m_notes = new Notes(this);
        m_attachments = new Attachments(this);
    }
    // The old objects are handed over only after the members point elsewhere, so receivers of the
    // signals below read the new ones through the getters.
    GarbageCollector::instance()->add(oldNotes);
    GarbageCollector::instance()->add(oldAttachments);
    if (oldNotes != m_notes)
        emit notesChanged();
    if (oldAttachments != m_attachments)
        emit attachmentsChanged();
}

void ScreenplayElement::setBreakType(int value)
{
    // The element type has to be set to a break first; on a scene element the value is dropped.
    if (m_breakType == value || m_elementType != BreakElementType)
        return;
    m_breakType = value;
    if (Screenplay *screenplay = listingScreenplay())
        screenplay->updateBreakTitlesLater();
    emit breakTypeChanged();
}

QString ScreenplayElement::breakTitle() const
{
    return m_breakTitle.isEmpty() ? sceneID() : m_breakTitle;
}

void ScreenplayElement::setBreakTitle(const QString &value)
{
    if (m_elementType != BreakElementType)
        return;
    // Cleaned before the comparison, so a title that differs only in what the cleaning removes
    // causes no signal.
    const QString title = Utils::SMath::removeNewlineAndTabsIn(value);
    if (m_breakTitle == title)
        return;
    m_breakTitle = title;
    emitBreakTitleChanged();
}

void ScreenplayElement::setBreakSubtitle(const QString &value)
{
    const QString subtitle = Utils::SMath::removeNewlineAndTabsIn(value);
    if (m_breakSubtitle == subtitle)
        return;
    const auto guard = recordChange(this, "breakSubtitle");
    m_breakSubtitle = subtitle;
    emitElementChanged();
    emit breakSubtitleChanged();
}

void ScreenplayElement::setBreakSummary(const QString &value)
{
    if (m_breakSummary == value)
        return;
    const auto guard = recordChange(this, "breakSummary");
    m_breakSummary = value;
    emitElementChanged();
    emit breakSummaryChanged();
}

void ScreenplayElement::setScreenplay(Screenplay *screenplay)
{
    if (attachScreenplay(screenplay))
        emitScreenplayChanged();
}

bool ScreenplayElement::attachScreenplay(Screenplay *screenplay)
{
    // The first screenplay stays until resetScreenplay(). The result tells setScreenplay() whether
    // there is a change to announce; the constructor ignores it.
    if (!m_screenplay.isNull() || screenplay == nullptr)
        return false;
    m_screenplay = screenplay;
    m_wordCounter = screenplay;
    // The scene may be bound before or after the screenplay is attached, so setScene() makes the
    // same connection for the other order. It is unique because several entries can show one
    // scene, and each would otherwise add another call to removeSceneElements.
    if (m_scene != nullptr)
        connect(m_scene, &Scene::aboutToRemoveScene, screenplay,
            &Screenplay::removeSceneElements, Qt::UniqueConnection);
    return true;
}

void ScreenplayElement::resetScreenplay()
{
    // Cleared first, and the old screenplay is asked to recount here, because
    // emitScreenplayChanged() below no longer reaches it as the word counter.
    m_wordCounter = nullptr;
    if (Screenplay *screenplay = m_screenplay.data())
        screenplay->evaluateWordCountLater();
    m_screenplay = nullptr;
    emitScreenplayChanged();
    // A parent screenplay that is ending deletes its own children. An entry that has since moved
    // to another parent is not covered by that, so it still goes to the garbage collector.
    if (m_endingParent == nullptr || parent() != m_endingParent)
        GarbageCollector::instance()->add(this);
}

QString ScreenplayElement::sceneID() const
{
    // For a break the stored text wins over the built-in names. With no stored text, type 0 gives
    // "Act" and the initial type -1 gives "Break".
    if (m_elementType == BreakElementType) {
        if (!m_sceneID.isEmpty())
            return m_sceneID;
        switch (m_breakType) {
        case 0:
            return QStringLiteral("Act");
        case 1:
            return QStringLiteral("Episode");
        case 2:
            return QStringLiteral("Interval");
        default:
            return QStringLiteral("Break");
        }
    }
    if (m_scene != nullptr)
        return m_scene->id();
    return m_sceneID;
}

void ScreenplayElement::setSceneFromID(const QString &id)
{
    // Stored before any check, so each early return below leaves the id in place for a later
    // attempt or for saving. For a break, storing it is all that happens.
    m_sceneID = id;
    if (m_elementType == BreakElementType)
        return;
    Screenplay *screenplay = m_screenplay.data();
    if (screenplay == nullptr || m_scene != nullptr)
        return;
    ModelDocument *document = screenplay->queldaDocument();
    if (document == nullptr || document->structure() == nullptr)
        return;
    StructureElement *card = document->structure()->findElementBySceneID(id);
    if (card == nullptr || card->scene() == nullptr)
        return;
    // Set before setScene(), so receivers of its signals already see the entry as bound by id and
    // the element type as fixed.
    m_boundById = true;
    setScene(card->scene());
    // From here sceneID() reads the id from the scene itself, so no second copy is kept that could
    // go stale.
    if (m_scene != nullptr)
        m_sceneID.clear();
}

int ScreenplayElement::sceneNumber() const
{
    // Zero counts as a forced number; only a negative value lets the evaluated number through.
    return m_forcedSceneNumber >= 0 ? m_forcedSceneNumber : m_sceneNumber;
}

void ScreenplayElement::setUserSceneNumber(const QString &value)
{
    if (m_userSceneNumber == value)
        return;
    const auto guard = recordChange(this, "userSceneNumber");
    // For example, " 12a " is stored as "12A".
    m_userSceneNumber = value.toUpper().trimmed();
    emitUserSceneNumberChanged();
}

QString ScreenplayElement::resolvedSceneNumber() const
{
    // The user's text comes first, then the number: with no user text, 0 gives "0" and -1, meaning
    // not numbered, gives an empty string.
    if (!m_userSceneNumber.isEmpty())
        return m_userSceneNumber;
    const int number = sceneNumber();
    return number >= 0 ? QString::number(number) : QString();
}

void ScreenplayElement::setScene(Scene *scene)
{
    // Binding happens once. A null scene is ignored rather than treated as a reset; resetScene()
    // is the way to let go of a scene.
    if (scene == nullptr || scene == m_scene || m_scene != nullptr)
        return;
    m_scene = scene;
    m_sceneID = scene->id();

    connect(scene, &Scene::aboutToDelete, this, &ScreenplayElement::resetScene);
    connect(scene, &Scene::sceneAboutToReset, this, &ScreenplayElement::sceneAboutToReset);
    connect(scene, &Scene::sceneReset, this, &ScreenplayElement::relaySceneReset);
    // The rest of what the scene and its heading report arrives by direct calls
    // (Scene::relayToEntries).
    scene->m_entries.append(this);

    if (Screenplay *screenplay = m_screenplay.data())
        connect(scene, &Scene::aboutToRemoveScene, screenplay, &Screenplay::removeSceneElements,
            Qt::UniqueConnection);
    emitSceneChanged();
}

void ScreenplayElement::forgetEndingScene(bool reset)
{
    // With the pointer already null, resetScene() skips the block that reads the scene's id and
    // edits its entry list, so the ending scene is not touched again.
    m_scene = nullptr;
    if (reset)
        resetScene();
}

void ScreenplayElement::resetScene()
{
    // An attached entry leaves the removal to its screenplay and keeps its scene pointer here. The
    // steps below are for an entry without a screenplay.
    if (Screenplay *screenplay = m_screenplay.data()) {
        screenplay->removeElement(this);
        return;
    }
    if (Scene *scene = m_scene) {
        // Binding by id emptied the stored id, so it is taken back from the scene while the scene
        // can still be reached; otherwise sceneID() would return nothing afterwards.
        if (m_sceneID.isEmpty())
            m_sceneID = scene->id();
        disconnect(scene, nullptr, this, nullptr);
        scene->m_entries.removeOne(this);
    }
    m_scene = nullptr;
    emitSceneChanged();
    GarbageCollector::instance()->add(this);
}

void ScreenplayElement::setExpanded(bool value)
{
    if (m_expanded == value)
        return;
    m_expanded = value;
    emitElementChanged();
    emit expandedChanged();
}

void ScreenplayElement::setOmitted(bool value)
{
    // A break cannot be omitted; the request is ignored without a signal.
    if (m_omitted == value || m_elementType != SceneElementType)
        return;
    const auto guard = recordChange(this, "omitted");
    m_omitted = value;
    emitElementChanged();
    if (Screenplay *screenplay = listingScreenplay())
        screenplay->onElementOmittedChanged(this);
    emit omittedChanged();
}

void ScreenplayElement::setUserData(const QJsonValue &value)
{
    if (m_userData == value)
        return;
    m_userData = value;
    emit userDataChanged();
}

void ScreenplayElement::setHeightHint(qreal value)
{
    // Compared with a tolerance, so rounding noise in a computed height does not restart the
    // screenplay's timer.
    if (Utils::fuzzyEqual(m_heightHint, value))
        return;
    m_heightHint = value;
    if (Screenplay *screenplay = listingScreenplay())
        screenplay->startHeightHintTimer();
    emit heightHintChanged();
}

void ScreenplayElement::setCursorPositionHint(int value)
{
    if (m_cursorPositionHint == value)
        return;
    m_cursorPositionHint = value;
    emit cursorPositionHintChanged();
}

void ScreenplayElement::setSelected(bool value)
{
    if (m_selected == value)
        return;
    m_selected = value;
    if (Screenplay *screenplay = listingScreenplay())
        emit screenplay->selectionChanged();
    emit selectedChanged();
}

void ScreenplayElement::setPageBreakAfter(bool value)
{
    if (m_pageBreakAfter == value)
        return;
    const auto guard = recordChange(this, "pageBreakAfter");
    m_pageBreakAfter = value;
    emit pageBreakAfterChanged();
}

void ScreenplayElement::setPageBreakBefore(bool value)
{
    if (m_pageBreakBefore == value)
        return;
    const auto guard = recordChange(this, "pageBreakBefore");
    m_pageBreakBefore = value;
    emit pageBreakBeforeChanged();
}

Notes *ScreenplayElement::notes() const
{
    // Only a break has notes of its own, so a scene element always ends up at the scene's notes,
    // or at null while unbound.
    if (m_notes != nullptr)
        return m_notes;
    return m_scene == nullptr ? nullptr : m_scene->notes();
}

Attachments *ScreenplayElement::attachments() const
{
    if (m_attachments != nullptr)
        return m_attachments;
    return m_scene == nullptr ? nullptr : m_scene->attachments();
}

int ScreenplayElement::wordCount() const
{
    return m_scene == nullptr ? 0 : m_scene->wordCount();
}

QString ScreenplayElement::delegateKind() const
{
    switch (m_elementType) {
    case BreakElementType:
        switch (m_breakType) {
        case 0:
            return QStringLiteral("actBreak");
        case 1:
            return QStringLiteral("episodeBreak");
        case 2:
            return QStringLiteral("intervalBreak");
        default:
            return QStringLiteral("genericBreak");
        }
    case SceneElementType:
        return m_omitted ? QStringLiteral("omittedScene") : QStringLiteral("scene");
    }
    return QStringLiteral("generic");
}

bool ScreenplayElement::canSerialize(const QMetaObject *mo, const QMetaProperty &prop)
{
    // Answers only for properties declared by this class; those of any other meta-object in the
    // hierarchy are left out.
    if (mo != &ScreenplayElement::staticMetaObject)
        return false;
    // An invalid property stands for the class as a whole.
    if (!prop.isValid())
        return true;
    const char *name = prop.name();
    // Only acts (0) and episodes (1) save a summary; one set on an interval or on an untyped break
    // is not written.
    if (qstrcmp(name, "breakSummary") == 0)
        return m_elementType == BreakElementType && (m_breakType == 0 || m_breakType == 1);
    // Tests the member and not notes(), which would return the scene's notes and have them written
    // again with every entry showing that scene.
    if (qstrcmp(name, "notes") == 0)
        return m_notes != nullptr;
    if (qstrcmp(name, "attachments") == 0)
        return m_attachments != nullptr;
    return true;
}

void ScreenplayElement::followParent()
{
    // The screenplay has to come first, because setSceneFromID() looks the scene up through it.
    // For a break, the second step merely stores the same text again.
    if (m_screenplay.isNull()) {
        if (auto *screenplay = qobject_cast<Screenplay *>(parent()))
            setScreenplay(screenplay);
    }
    if (m_scene == nullptr && !m_sceneID.isEmpty())
        setSceneFromID(m_sceneID);
}

bool ScreenplayElement::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        followParent();
        break;
    case QEvent::DynamicPropertyChange: {
        const auto *change = static_cast<QDynamicPropertyChangeEvent *>(event);
        if (change->propertyName() == QByteArrayLiteral("#sceneNumber")) {
            bool ok = false;
            const QVariant value = property("#sceneNumber");
            const int number = value.toInt(&ok);
            // An invalid value means the dynamic property was removed: -1 brings the evaluated
            // number back. A value that converts is used as it is, so 7 or "7" forces 7, while one
            // that does not convert, such as "abc", forces 0.
            m_forcedSceneNumber = value.isValid() && ok ? number : (value.isValid() ? 0 : -1);
            emitSceneNumberChanged();
        }
        break;
    }
    default:
        break;
    }
    // The base class still receives every event, including the ones handled above.
    return QObject::event(event);
}

#include "moc_screenplayelement.cpp"
