/*
 * Holds the ordered entries of a screenplay, serves them to views as a flat list model and keeps
 * the current row, the active scene and the selection in step with each other. Listed entries call
 * the on... handlers directly, and these look up the row and pass the change on as signals of the
 * screenplay. Changes of the list end in elementsChanged, which starts deferred work and, through
 * emptyChanged, leads to screenplayChanged, which marks the screenplay as modified. timerEvent
 * later runs the due kinds of work in a fixed order, so a burst of edits costs few recalculations.
 */
#include "model/screenplay/screenplay.h"

#include "core/documentfilesystem.h"
#include "model/modeldocument.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/scenegroup.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/screenplay_p.h"

#include <QChildEvent>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTimer>
#include <QTimerEvent>

#include <cmath>
#include <iterator>

Screenplay::Screenplay(QObject *parent)
    : QAbstractListModel(parent)
    , m_version(QStringLiteral("Initial Draft"))
    , m_activeScene(this, "activeScene")
{
    readTitlePageSettings();
    m_restartEpisodeScenesAtOne = ScreenplayPrivate::setting(
        QStringLiteral("Screenplay Editor/restartEpisodeScenesAtOne"), false)
                                      .toBool();

    // These signals form a chain: a new title emits emptyChanged, which the next loop connects to
    // screenplayChanged. A title page field left out here would neither mark the screenplay as
    // modified nor refresh hasTitlePageAttributes by itself.
    for (auto signal :
        { &Screenplay::titleChanged, &Screenplay::subtitleChanged, &Screenplay::loglineChanged,
            &Screenplay::basedOnChanged, &Screenplay::authorChanged, &Screenplay::contactChanged,
            &Screenplay::addressChanged, &Screenplay::phoneNumberChanged, &Screenplay::emailChanged,
            &Screenplay::websiteChanged, &Screenplay::versionChanged,
            &Screenplay::elementsChanged })
        connect(this, signal, this, &Screenplay::emptyChanged);
    for (auto signal : { &Screenplay::emptyChanged, &Screenplay::coverPagePhotoChanged,
             &Screenplay::coverPagePhotoSizeChanged, &Screenplay::titlePageIsCenteredChanged })
        connect(this, signal, this, &Screenplay::screenplayChanged);

    // Every insertion, removal and reordering of entries ends here, and each may
    // renumber the breaks after it (a scene before the first act counts too).
    connect(this, &Screenplay::elementsChanged, this, [this] {
        // The word count is not started here, because elementsChanged also reaches
        // screenplayChanged, and that handler starts it.
        m_sceneNumberTimer.start(0);
        m_breakTitleTimer.start(0);
        m_paragraphCountTimer.start(0);
        m_heightHintTimer.start(100);
    });
    connect(this, &Screenplay::screenplayChanged, this, [this] {
        updateHasTitlePageAttributes();
        m_paragraphCountTimer.start(0);
        m_wordCountTimer.start(100);
        markAsModified();
    });

    if (ModelDocument *document = queldaDocument()) {
        if (DocumentFileSystem *fileSystem = document->fileSystem())
            connect(fileSystem, &DocumentFileSystem::auction, this, &Screenplay::onClaimCoverPhoto);
    }
    // The clipboard belongs to QGuiApplication, so a program that runs with a plain
    // QCoreApplication must not ask for it.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
        connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &Screenplay::canPasteChanged);
}

Screenplay::~Screenplay()
{
    // Entries may outlive this part of the object (children go last, and
    // entries not in the list still report word counts): nothing of theirs
    // may reach it.
    for (ScreenplayElement *element : std::as_const(m_elements))
        unwireElement(element);
    // QObject deletes the children after this body has run, when the object is no longer a
    // Screenplay. Children that are not in m_elements were not unwired by the loop above, so their
    // word counter is cleared here.
    for (QObject *child : children()) {
        disconnect(child, nullptr, this, nullptr);
        if (auto *element = qobject_cast<ScreenplayElement *>(child)) {
            if (element->m_wordCounter == this)
                element->m_wordCounter = nullptr;
            element->m_endingParent = this;
        }
    }
    emit aboutToDelete(this);
}

ModelDocument *Screenplay::queldaDocument() const
{
    return qobject_cast<ModelDocument *>(parent());
}

// Having the document as parent is not enough: a second screenplay under the same document gives
// false.
bool Screenplay::isDocumentScreenplay() const
{
    const ModelDocument *document = queldaDocument();
    return document != nullptr && document->screenplay() == this;
}

bool Screenplay::hasSelectedElements() const
{
    return std::any_of(m_elements.begin(), m_elements.end(),
        [](const ScreenplayElement *e) { return e->isSelected(); });
}

int Screenplay::selectedElementsCount() const
{
    return int(std::count_if(m_elements.begin(), m_elements.end(),
        [](const ScreenplayElement *e) { return e->isSelected(); }));
}

void Screenplay::setRestartEpisodeScenesAtOne(bool value)
{
    if (m_restartEpisodeScenesAtOne == value)
        return;
    m_restartEpisodeScenesAtOne = value;
    emit restartEpisodeScenesAtOneChanged();
    // Only the numbering depends on this setting, so no other deferred work is started.
    m_sceneNumberTimer.start(0);
}

Screenplay::OmitStatus Screenplay::selectedElementsOmitStatus() const
{
    int selected = 0;
    int omitted = 0;
    for (const ScreenplayElement *element : m_elements) {
        if (!element->isSelected())
            continue;
        ++selected;
        if (element->isOmitted())
            ++omitted;
    }
    // With three entries selected, none omitted gives NotOmitted, one or two give PartiallyOmitted
    // and three give Omitted. An empty selection counts as NotOmitted.
    if (selected == 0 || omitted == 0)
        return NotOmitted;
    return omitted == selected ? Omitted : PartiallyOmitted;
}

void Screenplay::setSelectedElementsOmitStatus(OmitStatus value)
{
    // A partial state can be read but not applied, since it does not tell which entries to omit.
    if (value == PartiallyOmitted)
        return;
    // Selected breaks are included here, unlike in omitSelectedElements and
    // includeSelectedElements.
    for (ScreenplayElement *element : std::as_const(m_elements)) {
        if (element->isSelected())
            element->setOmitted(value == Omitted);
    }
}

QQmlListProperty<ScreenplayElement> Screenplay::elements()
{
    return QQmlListProperty<ScreenplayElement>(this, nullptr, &Screenplay::elementsAppend,
        &Screenplay::elementsCount, &Screenplay::elementsAt, &Screenplay::elementsClear);
}

void Screenplay::elementsAppend(QQmlListProperty<ScreenplayElement> *list, ScreenplayElement *ptr)
{
    // An index of -1 appends, as in addElement.
    static_cast<Screenplay *>(list->object)->insertElementAt(ptr, -1);
}

qsizetype Screenplay::elementsCount(QQmlListProperty<ScreenplayElement> *list)
{
    return static_cast<Screenplay *>(list->object)->elementCount();
}

ScreenplayElement *Screenplay::elementsAt(QQmlListProperty<ScreenplayElement> *list, qsizetype i)
{
    return static_cast<Screenplay *>(list->object)->elementAt(int(i));
}

void Screenplay::elementsClear(QQmlListProperty<ScreenplayElement> *list)
{
    static_cast<Screenplay *>(list->object)->clearElements();
}

void Screenplay::setCurrentElementIndex(int index)
{
    // With four rows, 10 becomes 3 and -5 becomes -1; an empty list leaves only -1, which stands
    // for no current element.
    index = qBound(-1, index, elementCount() - 1);
    // An unchanged index ends here even if the row now shows another scene. After edits of the
    // list, validateCurrentElementIndex covers that case.
    if (m_currentElementIndex == index)
        return;
    m_currentElementIndex = index;
    emit currentElementIndexChanged(index);
    followCurrentElement();
}

// Brings the active scene and the selection in line with the current row. A break or an index of
// -1 leaves no active scene. The selection survives a move to an entry that is itself selected and
// is cleared by a move to one that is not.
void Screenplay::followCurrentElement()
{
    ScreenplayElement *element = elementAt(m_currentElementIndex);
    Scene *scene = element != nullptr ? element->scene() : nullptr;
    if (m_activeScene.data() != scene) {
        m_activeScene = scene;
        emit activeSceneChanged();
    }
    if (element != nullptr && !element->isSelected())
        clearSelection();
}

void Screenplay::setActiveScene(Scene *scene)
{
    if (m_activeScene.data() == scene)
        return;
    // A scene can be shown by several entries. If the current one already shows it, the row stays
    // instead of jumping to the scene's first entry.
    if (ScreenplayElement *current = elementAt(m_currentElementIndex);
        current != nullptr && current->scene() == scene) {
        m_activeScene = scene;
        emit activeSceneChanged();
        return;
    }
    // A scene that is not in the list, or null, gives -1: the active scene is then cleared and no
    // row stays current.
    const int row = firstIndexOfScene(scene);
    if (row >= 0) {
        m_activeScene = scene;
        emit activeSceneChanged();
    } else if (!m_activeScene.isNull()) {
        m_activeScene = nullptr;
        emit activeSceneChanged();
    }
    // m_activeScene is already set, so followCurrentElement finds no difference and does not emit
    // activeSceneChanged a second time.
    setCurrentElementIndex(row);
}

void Screenplay::resetActiveScene()
{
    // Cleared before the index changes, so that followCurrentElement does not announce the same
    // change again.
    m_activeScene = nullptr;
    emit activeSceneChanged();
    setCurrentElementIndex(-1);
}

// Repairs the current row after the list has changed. If the last of five rows was current and is
// removed, 4 becomes 3. A list with entries ends up with a current row, so -1 becomes 0, while an
// empty list gives -1.
void Screenplay::validateCurrentElementIndex()
{
    int target = -1;
    bool force = false;
    if (!m_elements.isEmpty()) {
        target = qBound(0, m_currentElementIndex, elementCount() - 1);
        // The number can stay the same while another entry moves into the row. The index signal is
        // then emitted all the same, so that listeners look at the row again.
        force = m_elements.at(target)->scene() != m_activeScene.data();
    }
    if (target == m_currentElementIndex && !force)
        return;
    m_currentElementIndex = target;
    emit currentElementIndexChanged(target);
    followCurrentElement();
}

ScreenplayElement *Screenplay::elementAt(int index) const
{
    // Out-of-range rows give null instead of failing; followCurrentElement relies on this when the
    // index is -1.
    return index >= 0 && index < m_elements.size() ? m_elements.at(index) : nullptr;
}

// Here index counts scene entries only. In the list break, scene, scene, index 0 finds row 1 and
// index 1 finds row 2.
ScreenplayElement *Screenplay::elementWithIndex(int index) const
{
    int position = 0;
    for (ScreenplayElement *element : m_elements) {
        if (element->elementType() != ScreenplayElement::SceneElementType)
            continue;
        if (position == index)
            return element;
        ++position;
    }
    return nullptr;
}

int Screenplay::indexOfElement(ScreenplayElement *element) const
{
    if (element == nullptr)
        return -1;
    // The hinted row, or one next to it after a single insert or removal above.
    const int hint = element->m_rowHint;
    // Each candidate is compared with the list, so a stale hint cannot give a wrong row. It only
    // costs the linear search below, whose result then renews the hint.
    for (const int row : { hint, hint + 1, hint - 1 }) {
        if (row >= 0 && row < m_elements.size() && m_elements.at(row) == element) {
            element->m_rowHint = row;
            return row;
        }
    }
    const int row = int(m_elements.indexOf(element));
    if (row >= 0)
        element->m_rowHint = row;
    return row;
}

int Screenplay::indexOfSerialNumber(int serialNumber) const
{
    // A negative number finds nothing, even if an entry carries the same negative number.
    if (serialNumber < 0)
        return -1;
    for (int row = 0; row < m_elements.size(); ++row) {
        if (m_elements.at(row)->serialNumber() == serialNumber)
            return row;
    }
    return -1;
}

// Gives the rows that show the scene, in row order. A negative max sets no limit, and 0 asks for
// nothing.
QList<int> Screenplay::sceneElementIndexes(Scene *scene, int max) const
{
    if (scene == nullptr || max == 0)
        return {};

    // The scene's cached rows are the document screenplay's, refreshed by
    // the deferred numbering; scan when they do not fit this list now. An
    // empty cache proves nothing: the scene may have been added since.
    QList<int> rows;
    bool cacheFits = isDocumentScreenplay() && scene->isAddedToScreenplay();
    if (cacheFits) {
        rows = scene->screenplayElementIndexList();
        for (int row : std::as_const(rows)) {
            const ScreenplayElement *element = elementAt(row);
            // One row that no longer shows the scene discards the whole cache. After an insert at
            // the top, for example, a cached row 3 holds what was in row 2.
            if (element == nullptr || element->scene() != scene) {
                cacheFits = false;
                break;
            }
        }
    }
    if (!cacheFits) {
        rows.clear();
        for (int row = 0; row < m_elements.size(); ++row) {
            if (m_elements.at(row)->scene() == scene)
                rows.append(row);
        }
    }
    // Rows 2, 5 and 9 with a max of 1 become just row 2, which is what firstIndexOfScene asks for.
    if (max > 0 && max < rows.size())
        rows = rows.mid(0, max);
    return rows;
}

int Screenplay::firstIndexOfScene(Scene *scene) const
{
    const QList<int> rows = sceneElementIndexes(scene, 1);
    return rows.isEmpty() ? -1 : rows.first();
}

QList<ScreenplayElement *> Screenplay::sceneElements(Scene *scene, int max) const
{
    QList<ScreenplayElement *> result;
    const QList<int> rows = sceneElementIndexes(scene, max);
    for (int row : rows)
        result.append(m_elements.at(row));
    return result;
}

int Screenplay::firstSceneElementIndex() const
{
    for (int row = 0; row < m_elements.size(); ++row) {
        if (m_elements.at(row)->scene() != nullptr)
            return row;
    }
    return -1;
}

int Screenplay::lastSceneElementIndex() const
{
    for (int row = elementCount() - 1; row >= 0; --row) {
        if (m_elements.at(row)->scene() != nullptr)
            return row;
    }
    return -1;
}

// Looks upwards for the nearest entry that is neither a break nor omitted. Without one the current
// index comes back unchanged, so callers get no separate sign that the search failed.
int Screenplay::previousSceneElementIndex() const
{
    for (int row = m_currentElementIndex - 1; row >= 0; --row) {
        const ScreenplayElement *element = m_elements.at(row);
        if (element->elementType() != ScreenplayElement::BreakElementType && !element->isOmitted())
            return row;
    }
    return m_currentElementIndex;
}

int Screenplay::nextSceneElementIndex() const
{
    int row = m_currentElementIndex + 1;
    while (row < elementCount() - 1) {
        const ScreenplayElement *element = m_elements.at(row);
        if (element->elementType() != ScreenplayElement::BreakElementType && !element->isOmitted())
            break;
        ++row;
    }
    // From the last row the search starts one past the end, and the bound brings it back to that
    // row. For an empty list the result is -1.
    return qMin(row, elementCount() - 1);
}

QList<ScreenplayElement *> Screenplay::getFilteredElements(
    const std::function<bool(ScreenplayElement *)> &filter) const
{
    QList<ScreenplayElement *> result;
    for (ScreenplayElement *element : m_elements) {
        if (filter(element))
            result.append(element);
    }
    return result;
}

// Counts character cues, not dialogue paragraphs. A scene shown by two entries is counted twice.
int Screenplay::dialogueCount() const
{
    int count = 0;
    for (const ScreenplayElement *element : m_elements) {
        const Scene *scene = element->scene();
        if (scene == nullptr)
            continue;
        for (int i = 0; i < scene->elementCount(); ++i) {
            if (scene->elementAt(i)->type() == SceneElement::Character)
                ++count;
        }
    }
    return count;
}

QList<int> Screenplay::selectedElementIndexes() const
{
    QList<int> result;
    for (const ScreenplayElement *element : m_elements) {
        if (element->isSelected())
            result.append(element->elementIndex());
    }
    return result;
}

void Screenplay::gatherSelectedScenes(SceneGroup *into) const
{
    if (into == nullptr)
        return;
    into->clearScenes();
    for (const ScreenplayElement *element : m_elements) {
        if (element->isSelected() && element->scene() != nullptr)
            into->addScene(element->scene());
    }
}

void Screenplay::clearSelection()
{
    for (ScreenplayElement *element : std::as_const(m_elements))
        element->setSelected(false);
}

void Screenplay::setSelection(const QList<ScreenplayElement *> &elements)
{
    clearSelection();
    for (ScreenplayElement *element : elements) {
        if (element != nullptr)
            element->setSelected(true);
    }
    // The entries are selected by now, so followCurrentElement finds the new current entry
    // selected and keeps the selection. The first entry given decides the current row, whatever
    // its place in the list.
    if (!elements.isEmpty()) {
        const int row = indexOfElement(elements.first());
        if (row >= 0)
            setCurrentElementIndex(row);
    }
}

void Screenplay::omitSelectedElements()
{
    for (ScreenplayElement *element : std::as_const(m_elements)) {
        // Breaks in the selection are passed over; only scene entries are omitted.
        if (element->isSelected() && element->elementType() == ScreenplayElement::SceneElementType)
            element->setOmitted(true);
    }
}

void Screenplay::includeSelectedElements()
{
    for (ScreenplayElement *element : std::as_const(m_elements)) {
        if (element->isSelected() && element->elementType() == ScreenplayElement::SceneElementType)
            element->setOmitted(false);
    }
}

int Screenplay::rowCount(const QModelIndex &parent) const
{
    // The model is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : elementCount();
}

QVariant Screenplay::data(const QModelIndex &index, int role) const
{
    const ScreenplayElement *element = index.isValid() ? elementAt(index.row()) : nullptr;
    if (element == nullptr)
        return QVariant();
    switch (role) {
    case SceneIDRole:
        return element->sceneID();
    case ScreenplayElementRole:
        // Views get a pointer through which they can change the entry, although the lookup here is
        // const.
        return QVariant::fromValue(const_cast<ScreenplayElement *>(element));
    case ScreenplayElementTypeRole:
        return int(element->elementType());
    case DelegateKindRole:
        return element->delegateKind();
    case BreakTypeRole:
        return element->breakType();
    case SceneRole:
        return QVariant::fromValue(element->scene());
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> Screenplay::roleNames() const
{
    // QML delegates use these names, so renaming one breaks its users without a compile error. A
    // new role needs an entry here and a case in data().
    static const QHash<int, QByteArray> roles {
        { SceneIDRole, QByteArrayLiteral("sceneID") },
        { ScreenplayElementRole, QByteArrayLiteral("screenplayElement") },
        { ScreenplayElementTypeRole, QByteArrayLiteral("screenplayElementType") },
        { DelegateKindRole, QByteArrayLiteral("delegateKind") },
        { BreakTypeRole, QByteArrayLiteral("breakType") },
        { SceneRole, QByteArrayLiteral("scene") },
    };
    return roles;
}

void Screenplay::serializeToJson(QJsonObject &json)
{
    json.insert(QStringLiteral("hasCoverPagePhoto"), !m_coverPagePhoto.isEmpty());
    // currentElementIndex is declared STORED false; this key carries it to deserializeFromJson
    // instead.
    json.insert(QStringLiteral("#currentIndex"), m_currentElementIndex);
    // Only the author the user set is saved, never the host name stand-in.
    json.insert(QStringLiteral("author"), m_author);
    json.insert(QStringLiteral("authorValue"), m_author);
}

void Screenplay::deserializeFromJson(const QJsonObject &json)
{
    if (ModelDocument *document = queldaDocument(); document && document->fileSystem()) {
        // The absolute path depends on where the document's container is now, so it is worked out
        // anew on loading. The photo counts as present only if its file exists.
        const QString path = document->fileSystem()->absolutePath(standardCoverPagePhotoPath());
        if (QFileInfo::exists(path)) {
            m_coverPagePhoto = path;
            emit coverPagePhotoChanged();
        }
    }
    m_breakTitleTimer.start(0);
    m_wordCountTimer.start(100);
    m_heightHintTimer.start(100);

    const int currentIndex = json.value(QStringLiteral("#currentIndex")).toInt(0);
    // The index is bounded when the timer fires, against the rows that exist by then. Passing this
    // as context drops the call if the screenplay is destroyed within that second.
    QTimer::singleShot(1000, this, [this, currentIndex] { setCurrentElementIndex(currentIndex); });
}

bool Screenplay::canSetPropertyFromObjectList(const QString &propertyName)
{
    // Loading may fill an empty list but does not replace entries that are already there.
    return propertyName == QLatin1String("elements") && m_elements.isEmpty();
}

void Screenplay::setPropertyFromObjectList(
    const QString &propertyName, const QList<QObject *> &objects)
{
    if (propertyName != QLatin1String("elements") || !m_elements.isEmpty())
        return;
    QList<ScreenplayElement *> elements;
    // Objects of other types are skipped, and the remaining entries keep their order.
    for (QObject *object : objects) {
        if (auto *element = qobject_cast<ScreenplayElement *>(object))
            elements.append(element);
    }
    if (elements.isEmpty())
        return;

    // One model reset covers the whole list, so views rebuild once instead of following an
    // insertion for each entry.
    beginResetModel();
    for (ScreenplayElement *element : std::as_const(elements)) {
        // A change of parent sends ChildAdded at once. event() therefore lets the element follow
        // its new parent before it is wired and listed.
        element->setParent(this);
        wireElement(element);
        m_elements.append(element);
        emit elementInserted(element, elementCount() - 1);
    }
    endResetModel();
    // Sent after the reset has ended, so that listeners that query the model find it complete.
    emit elementCountChanged();
    emit elementsChanged();
    setCurrentElementIndex(0);
}

void Screenplay::evaluateWordCountLater()
{
    m_wordCountTimer.start(100);
}

void Screenplay::updateBreakTitlesLater()
{
    m_breakTitleTimer.start(0);
}

void Screenplay::startSceneNumberTimer()
{
    m_sceneNumberTimer.start(0);
}

void Screenplay::startHeightHintTimer()
{
    m_heightHintTimer.start(100);
}

void Screenplay::wireElement(ScreenplayElement *e)
{
    // The element calls the handlers itself, each told its element, while it
    // is listed here: an import makes thousands of entries, and a connection
    // for each of their changes would cost more than the entries themselves.
    // Word counts reach the screenplay that lists an entry, and the one the entry was given
    // (ScreenplayElement::emitWordCountChanged).
    e->m_listedIn = this;
    e->m_everListed = true;
}

void Screenplay::unwireElement(ScreenplayElement *element)
{
    // Another screenplay may list the entry or count its words by now, so each link is cleared
    // only if it still points here.
    if (element->m_listedIn == this)
        element->m_listedIn = nullptr;
    if (element->m_wordCounter == this)
        element->m_wordCounter = nullptr;
    disconnect(element, nullptr, this, nullptr);
}

void Screenplay::onElementChanged(ScreenplayElement *element)
{
    const int row = indexOfElement(element);
    // An entry that is not in the list has no row to report; index(-1) would give views an invalid
    // range.
    if (row < 0)
        return;
    const QModelIndex changed = index(row);
    // Without a list of roles, dataChanged tells views that all roles of the row may have changed.
    emit dataChanged(changed, changed);
    emit screenplayChanged();
}

void Screenplay::onElementAboutToDelete(ScreenplayElement *element)
{
    // The list holds plain pointers, so the entry has to leave it before it is destroyed.
    removeElement(element);
}

void Screenplay::onElementSceneReset(ScreenplayElement *element, int elementIndex)
{
    const int row = indexOfElement(element);
    if (row < 0)
        return;
    // elementIndex is passed on as received; only the row is worked out here.
    emit sceneReset(row, elementIndex);
    emit elementSceneContentChanged(element, element->scene());
}

void Screenplay::onElementOmittedChanged(ScreenplayElement *element)
{
    const int row = indexOfElement(element);
    if (row < 0)
        return;
    if (element->isOmitted())
        emit elementOmitted(element, row);
    else
        emit elementIncluded(element, row);
    // Omitting a large selection calls this for each entry. The short delay gathers the calls into
    // one selectedElementsOmitStatusChanged.
    m_omitStatusTimer.start(10);
}

void Screenplay::evaluateParagraphCounts()
{
    // -1 marks that no scene has been seen yet. Starting from 0 would hold the minimum at 0 for
    // good.
    int minimum = -1;
    int maximum = -1;
    int sum = 0;
    int scenes = 0;
    for (const ScreenplayElement *element : std::as_const(m_elements)) {
        const Scene *scene = element->scene();
        if (scene == nullptr)
            continue;
        const int n = scene->elementCount();
        minimum = minimum < 0 ? n : qMin(minimum, n);
        maximum = maximum < 0 ? n : qMax(maximum, n);
        sum += n;
        ++scenes;
    }
    m_minimumParagraphCount = minimum;
    m_maximumParagraphCount = maximum;
    // Rounds to the nearest whole number, halves upwards: scenes with 2 and 3 paragraphs average
    // 2.5, which gives 3. Without scenes there is nothing to divide by, and the average is 0.
    m_averageParagraphCount = scenes > 0 ? int(std::lround(double(sum) / scenes)) : 0;
    emit paragraphCountChanged();
}

void Screenplay::evaluateWordCount()
{
    int count = 0;
    for (const ScreenplayElement *element : std::as_const(m_elements)) {
        if (element->elementType() == ScreenplayElement::SceneElementType
            && element->scene() != nullptr)
            count += element->scene()->wordCount();
    }
    if (m_wordCount == count)
        return;
    m_wordCount = count;
    emit wordCountChanged();
}

// The hints count as available only when every scene entry has one that is not practically zero.
// One zero hint settles the answer, breaks are ignored, and a list without scene entries passes.
void Screenplay::evaluateHeightHints()
{
    bool available = true;
    for (const ScreenplayElement *element : std::as_const(m_elements)) {
        if (element->elementType() == ScreenplayElement::SceneElementType
            && std::abs(element->heightHint()) <= 1e-12) {
            available = false;
            break;
        }
    }
    if (m_heightHintsAvailable == available)
        return;
    m_heightHintsAvailable = available;
    emit heightHintsAvailableChanged();
}

bool Screenplay::event(QEvent *event)
{
    // Plain QObjects get no parent-change event; the new parent learns of the
    // move and tells the element.
    if (event->type() == QEvent::ChildAdded) {
        // An element whose QObject base is just being constructed with this parent is not yet a
        // ScreenplayElement, so the cast gives null. A later setParent reaches followParent.
        if (auto *element
            = qobject_cast<ScreenplayElement *>(static_cast<QChildEvent *>(event)->child()))
            element->followParent();
    }
    return QAbstractListModel::event(event);
}

void Screenplay::timerEvent(QTimerEvent *event)
{
    // Timers that m_deferred does not own belong to the base class.
    if (!m_deferred.owns(event)) {
        QAbstractListModel::timerEvent(event);
        return;
    }
    // In the order of the kinds of m_deferred.
    static void (Screenplay::*const work[])() = {
        &Screenplay::evaluateSceneNumbersLaterWork,
        &Screenplay::updateBreakTitles,
        &Screenplay::evaluateParagraphCounts,
        &Screenplay::evaluateWordCount,
        &Screenplay::evaluateHeightHints,
        &Screenplay::selectedElementsOmitStatusChanged,
    };
    // Bit n of the due mask stands for entry n of the table, the same number that the Work members
    // are given in the header. A new kind needs both, with matching numbers.
    constexpr quint32 numbering = 1u << 0;
    constexpr quint32 titling = 1u << 1;
    quint32 due = m_deferred.takeDueWork();
    // Titling ends with a numbering pass of its own, after the titles it names acts by.
    if ((due & titling) != 0 && !property("#avoidUpdateBreakTitles").toBool())
        due &= ~numbering;
    // Runs from the lowest bit up, so titles and numbers come before the counts. A due mask of
    // binary 1010 updates the break titles and then the word count.
    for (int kind = 0; kind < int(std::size(work)); ++kind) {
        if (due & (1u << kind))
            (this->*work[kind])();
    }
}

#include "moc_screenplay.cpp"
