/*
 * Owns the cards, characters, annotations and stacks of a script's canvas and turns their changes
 * into signals and derived data. Cards enter through insertElement(), which lists and wires them,
 * and leave through takeElement(), which announces, unlists, disconnects and disposes of them.
 * Setters compare, store and emit; the constructor joins many of those signals to structureChanged
 * and passes others on to the cards. The lists of names, tags and locations are refreshed later,
 * by timers that end in timerEvent().
 */
#include "model/structure/structure.h"

#include "core/applicationservices.h"
#include "core/fuzzycompare.h"
#include "core/garbagecollector.h"
#include "core/modelaggregator.h"
#include "core/programchangescope.h"
#include "model/modeldocument.h"
#include "model/notebook/attachments.h"
#include "model/notebook/notes.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/sceneelement.h"
#include "model/screenplay/screenplayelement.h"
#include "model/structure/character.h"
#include "model/structure/structure_p.h"
#include "model/structure/structureelement.h"
#include "model/structure/structureelementstacks.h"

#include <QChildEvent>
#include <QClipboard>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>
#include <QTimerEvent>

// Calls f on each child card, listed or not. The guarded copy is needed because f may run code
// that adds or deletes cards: one deleted meanwhile is skipped, one added is not visited.
template<typename F>
void Structure::forEachCard(F f)
{
    QList<QPointer<StructureElement>> cards;
    for (QObject *child : children()) {
        if (auto *card = qobject_cast<StructureElement *>(child))
            cards.append(card);
    }
    for (const QPointer<StructureElement> &card : std::as_const(cards)) {
        if (!card.isNull())
            f(card.data());
    }
}

Structure::Structure(QObject *parent)
    : QObject(parent)
    , m_characterElementMap(SceneElement::Character)
    , m_transitionElementMap(SceneElement::Transition)
    , m_shotElementMap(SceneElement::Shot)
{
    m_characters = new CharacterList(this);
    m_notes = new Notes(this);
    m_elements = new StructureElementList(this);
    m_elementsBoundingBox = new ModelAggregator(this);
    // Folds the geometries into one rectangle. An empty start value reads as a null rectangle,
    // which the union ignores; (0, 0, 100, 50) and (200, 100, 100, 50) then give (0, 0, 300, 150).
    m_elementsBoundingBox->setAggregateFunction([this](const QModelIndex &index, QVariant &value) {
        value = value.toRectF() | m_elements->at(index.row())->geometry();
    });
    m_elementsBoundingBox->setModel(m_elements);
    connect(m_elementsBoundingBox, &ModelAggregator::aggregateValueChanged, this,
        &Structure::elementsBoundingBoxChanged);
    m_annotations = new AnnotationList(this);
    m_annotationsBoundingBox = new ModelAggregator(this);
    m_annotationsBoundingBox->setAggregateFunction(
        [this](const QModelIndex &index, QVariant &value) {
            value = value.toRectF() | m_annotations->at(index.row())->geometry();
        });
    m_annotationsBoundingBox->setModel(m_annotations);
    connect(m_annotationsBoundingBox, &ModelAggregator::aggregateValueChanged, this,
        &Structure::annotationsBoundingBoxChanged);
    m_attachments = new Attachments(this);
    m_elementStacks = new StructureElementStacks(this);
    m_elementStacks->setStructure(this);

    // Sorted by the first refresh of the names.
    m_transitions = Structure::defaultTransitions();
    m_shots = Structure::defaultShots();

    // Canvas size, grid size, canvas mode, card content and undo state are left out of these
    // connections, so changing them does not raise structureChanged from here.
    connect(this, &Structure::zoomLevelChanged, this, &Structure::structureChanged);
    connect(this, &Structure::groupsDataChanged, this, &Structure::structureChanged);
    connect(this, &Structure::preferredGroupCategoryChanged, this, &Structure::structureChanged);
    connect(this, &Structure::indexCardFieldsChanged, this, &Structure::structureChanged);
    connect(this, &Structure::elementCountChanged, this, &Structure::structureChanged);
    connect(this, &Structure::currentElementIndexChanged, this, &Structure::structureChanged);
    connect(this, &Structure::characterCountChanged, this, &Structure::structureChanged);
    connect(this, &Structure::annotationCountChanged, this, &Structure::structureChanged);
    connect(
        this, &Structure::characterRelationshipGraphChanged, this, &Structure::structureChanged);
    connect(m_notes, &Notes::notesModified, this, &Structure::structureChanged);
    // What the cards and their scenes follow of the structure is passed on to them from here:
    // a handful of connections per structure rather than per card of a feature film.
    connect(this, &Structure::undoRedoEnabledChanged, this,
        [this] { forEachCard([](StructureElement *card) { emit card->undoRedoEnabledChanged(); }); });
    connect(this, &Structure::canvasWidthChanged, this,
        [this] { forEachCard([](StructureElement *card) { emit card->xfChanged(); }); });
    connect(this, &Structure::canvasHeightChanged, this,
        [this] { forEachCard([](StructureElement *card) { emit card->yfChanged(); }); });
    connect(this, &Structure::groupsModelChanged, this, [this] {
        forEachCard([this](StructureElement *card) {
            if (Scene *scene = card->scene())
                scene->verifyGroups(groupsModel());
        });
    });
    connect(this, &Structure::indexCardFieldsChanged, this, [this] {
        forEachCard([](StructureElement *card) {
            // A Scene child that does not name this card as its own is left alone.
            for (Scene *scene : card->findChildren<Scene *>(Qt::FindDirectChildrenOnly)) {
                if (scene->structureElement() == card)
                    scene->trimIndexCardFieldValues();
            }
        });
    });
    // Only a GUI application has a clipboard.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr) {
        QClipboard *clipboard = QGuiApplication::clipboard();
        connect(clipboard, &QClipboard::dataChanged, this, &Structure::evaluateCanPaste);
        // Deferred to the event loop, so the first check runs on a fully constructed structure.
        QTimer::singleShot(0, this, &Structure::evaluateCanPaste);
    }
    connect(m_attachments, &Attachments::attachmentsModified, this, &Structure::structureChanged);

    // Moves and new breaks in the screenplay may split stacks across acts.
    const ModelDocument *document = queldaDocument();
    // This relies on being constructed with the document as parent and on the document already
    // having its screenplay; otherwise none of these connections is made here.
    if (Screenplay *screenplay = document != nullptr ? document->screenplay() : nullptr) {
        connect(screenplay, &Screenplay::elementMoved, m_elementStacks,
            [this] { m_elementStacks->evaluateStacksLater(); });
        connect(screenplay, &Screenplay::elementInserted, m_elementStacks,
            [this](ScreenplayElement *element) {
                if (element != nullptr
                    && element->elementType() == ScreenplayElement::BreakElementType)
                    m_elementStacks->evaluateStacksLater();
            });
    }

    loadDefaultGroupsData();
    loadDefaultIndexCardFields();
}

Structure::~Structure()
{
    // The cards are children and so die in ~QObject, after this body. A card still pointing here
    // through m_listedIn would then report to something that is no longer a Structure. A card
    // listed by another structure keeps its pointer.
    for (StructureElement *element : m_elements->list()) {
        disconnect(element, nullptr, this, nullptr);
        disconnect(element, nullptr, m_elements, nullptr);
        if (element->m_listedIn == this)
            element->m_listedIn = nullptr;
    }
    for (Annotation *annotation : m_annotations->list())
        unwireAnnotation(annotation);
    for (Character *character : m_characters->list()) {
        disconnect(character, nullptr, this, nullptr);
        disconnect(character, nullptr, m_characters, nullptr);
    }
    emit aboutToDelete(this);
}

// The fuzzy comparison stops rounding noise from making the cards emit xfChanged, which the
// constructor's connection does on each change.
void Structure::setCanvasWidth(qreal value)
{
    if (Utils::fuzzyEqual(m_canvasWidth, value))
        return;
    m_canvasWidth = value;
    emit canvasWidthChanged();
}

void Structure::setCanvasHeight(qreal value)
{
    if (Utils::fuzzyEqual(m_canvasHeight, value))
        return;
    m_canvasHeight = value;
    emit canvasHeightChanged();
}

void Structure::setCanvasGridSize(qreal value)
{
    if (Utils::fuzzyEqual(m_canvasGridSize, value))
        return;
    m_canvasGridSize = value;
    emit canvasGridSizeChanged();
}

// With stacks present, a request for another mode is turned into IndexCardUI; it is not refused,
// so it can still change the mode.
void Structure::setCanvasUIMode(CanvasUIMode value)
{
    // Stacks exist only on index cards.
    if (!m_elementStacks->isEmpty())
        value = IndexCardUI;
    if (m_canvasUIMode == value)
        return;
    m_canvasUIMode = value;
    emit canvasUIModeChanged();
}

void Structure::setIndexCardContent(IndexCardContent value)
{
    if (m_indexCardContent == value)
        return;
    m_indexCardContent = value;
    emit indexCardContentChanged();
}

void Structure::setUndoRedoEnabled(bool value)
{
    if (m_undoRedoEnabled == value)
        return;
    m_undoRedoEnabled = value;
    emit undoRedoEnabledChanged();
}

// Null when the parent is no ModelDocument, so callers test it; documentScreenplay() falls back on
// the application's document instead.
ModelDocument *Structure::queldaDocument() const
{
    return qobject_cast<ModelDocument *>(parent());
}

QAbstractListModel *Structure::elementsModel() const
{
    return m_elements;
}

QQmlListProperty<StructureElement> Structure::elements()
{
    // The structure becomes list->object, which the static callbacks cast back. Appending from QML
    // therefore takes the same insertElement() path as addElement().
    return QQmlListProperty<StructureElement>(this, nullptr, &Structure::elementsAppend,
        &Structure::elementsCount, &Structure::elementsAt, &Structure::elementsClear);
}

int Structure::elementCount() const
{
    return m_elements->size();
}

void Structure::elementsAppend(QQmlListProperty<StructureElement> *list, StructureElement *ptr)
{
    static_cast<Structure *>(list->object)->insertElement(ptr, -1);
}

qsizetype Structure::elementsCount(QQmlListProperty<StructureElement> *list)
{
    return static_cast<Structure *>(list->object)->elementCount();
}

StructureElement *Structure::elementsAt(QQmlListProperty<StructureElement> *list, qsizetype index)
{
    return static_cast<Structure *>(list->object)->elementAt(int(index));
}

void Structure::elementsClear(QQmlListProperty<StructureElement> *list)
{
    static_cast<Structure *>(list->object)->clearElements();
}

void Structure::setCurrentElementIndex(int value)
{
    // With three cards, 7 becomes 2 and -5 becomes -1; with none, both bounds are -1.
    value = qBound(-1, value, elementCount() - 1);
    if (m_currentElementIndex == value)
        return;
    m_currentElementIndex = value;
    // Moving between cards changes nothing of the writer's.
    const ProgramChangeScope programChange;
    // The scope above must still be alive here, as directly connected slots run inside this emit.
    emit currentElementIndexChanged();
}

void Structure::setZoomLevel(qreal value)
{
    if (Utils::fuzzyEqual(m_zoomLevel, value))
        return;
    m_zoomLevel = value;
    // How the canvas is shown: kept with the document, but no change of the writer's.
    const ProgramChangeScope programChange;
    emit zoomLevelChanged();
}

void Structure::setCharacterRelationshipGraph(const QJsonObject &value)
{
    if (m_characterRelationshipGraph == value)
        return;
    m_characterRelationshipGraph = value;
    emit characterRelationshipGraphChanged();
}

namespace {

// The field definitions that name a field, unchanged and in order.
QJsonArray normalisedIndexCardFields(const QJsonArray &fields)
{
    QJsonArray result;
    for (const QJsonValue &item : fields) {
        // An item that is no object converts to an empty one and is dropped. From [{"name":
        // "Act"}, {"name": "  "}, 5] only the first is left; a kept name is not trimmed.
        const QJsonObject field = item.toObject();
        if (field.isEmpty() || field.value(QStringLiteral("name")).toString().trimmed().isEmpty())
            continue;
        result.append(field);
    }
    return result;
}

} // namespace

void Structure::setIndexCardFields(const QJsonArray &value)
{
    // Normalised before the comparison, so a value that differs only in nameless entries is no
    // change. The signal also makes the cards' scenes trim their field values.
    const QJsonArray fields = normalisedIndexCardFields(value);
    if (m_indexCardFields == fields)
        return;
    m_indexCardFields = fields;
    emit indexCardFieldsChanged();
}

QString Structure::defaultIndexCardFieldsFile()
{
    return QDir(ApplicationServices::appDataFolder()).absoluteFilePath(QStringLiteral("index_card_fields.json"));
}

void Structure::setDefaultIndexCardFields(const QJsonArray &value)
{
    const QJsonArray fields = normalisedIndexCardFields(value);
    if (m_defaultIndexCardFields == fields)
        return;
    m_defaultIndexCardFields = fields;
    emit defaultIndexCardFieldsChanged();

    // A failed write keeps the old file; the new defaults still hold for this run.
    QSaveFile file(defaultIndexCardFieldsFile());
    // The text goes to a temporary file that takes the old one's place only at commit(), so
    // readers do not meet a half-written file.
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QJsonDocument(fields).toJson(QJsonDocument::Indented));
        file.commit();
    }
}

void Structure::loadDefaultIndexCardFields()
{
    // A file that is absent or holds no JSON array gives an empty array. The same value becomes
    // this structure's own fields, set directly and so without indexCardFieldsChanged or
    // structureChanged.
    QFile file(defaultIndexCardFieldsFile());
    const QJsonArray fields = file.open(QIODevice::ReadOnly)
        ? QJsonDocument::fromJson(file.readAll()).array()
        : QJsonArray();
    // Taken as read: the user's file is trusted for the defaults themselves.
    m_defaultIndexCardFields = fields;
    emit defaultIndexCardFieldsChanged();
    m_indexCardFields = fields;
}

void Structure::addElement(StructureElement *ptr)
{
    insertElement(ptr, -1);
}

void Structure::insertElement(StructureElement *ptr, int index)
{
    // A card already listed is left where it is; moveElement() changes its row.
    if (ptr == nullptr || m_elements->contains(ptr))
        return;

    // Any index outside the list means the end: with three cards, -1, 3 and 9 all give row 3, and
    // 1 gives row 1.
    const int row = index >= 0 && index < elementCount() ? index : elementCount();
    m_elements->insert(row, ptr);
    wireElement(ptr);

    emit elementCountChanged();
    emit elementsChanged();

    if (const ModelDocument *document = queldaDocument(); document && !document->isLoading())
        setCurrentElementIndex(index);
}

void Structure::wireElement(StructureElement *ptr)
{
    // For a card from elsewhere this sends ChildAdded at once, and event() then calls
    // joinStructure() before the lines below run.
    ptr->setParent(this);

    // The card reports its changes, its new scene, location and stack and its end itself
    // (StructureElement::emitElementChanged and others): every card of a script passes
    // through here.
    ptr->m_listedIn = this;
    // m_elements is the receiver here, which is why the destructor disconnects the card from it as
    // well as from this.
    connect(ptr, &StructureElement::geometryChanged, m_elements,
        [this, ptr] { m_elements->notifyChanged(ptr); });
    // A card may come with its stack id, as when it is read from a document.
    if (!ptr->stackId().isEmpty())
        m_elementStacks->evaluateStacksLater();

    updateLocationHeadingMapLater();
    updateSceneTagsLater();

    // A card may get its scene after it was added (it tells of it itself).
    onStructureElementSceneChanged(ptr);
}

void Structure::onElementAboutToDelete(StructureElement *element)
{
    removeElement(element);
    m_elements->remove(element);
}

void Structure::onElementStackIdChanged()
{
    m_elementStacks->evaluateStacksLater();
    emit elementStackingChanged();
}

StructureElement *Structure::splitElement(
    StructureElement *element, SceneElement *paragraph, int textPosition)
{
    const int row = indexOfElement(element);
    if (row < 0 || element->scene() == nullptr)
        return nullptr;
    // The scene is split first, so that a refusal there leaves no empty card behind.
    Scene *scene = element->scene()->splitScene(paragraph, textPosition, nullptr);
    if (scene == nullptr)
        return nullptr;

    auto *card = new StructureElement(this);
    card->setScene(scene);
    card->setX(element->x() + splitElementOffset().x());
    card->setY(element->y() + splitElementOffset().y());
    // Scene and position are set by now, so the wiring sees a finished card. For the last card of
    // five, row + 1 is 5, which insertElement() treats as the end, and it is also the new card's
    // row when it is made current.
    insertElement(card, row + 1);
    return card;
}

// Leaves m_currentElementIndex alone, so that callers put it right afterwards. The order matters:
// listeners hear aboutToRemoveElement while the card is still in the list, and elementsChanged
// only after it has gone and no longer reports here.
bool Structure::takeElement(StructureElement *element)
{
    if (element == nullptr || !m_elements->contains(element))
        return false;

    Scene *scene = element->scene();
    if (scene != nullptr)
        withdrawScene(scene);
    updateCharacterNamesShotsTransitionsAndTagsLater();

    emit aboutToRemoveElement(element);
    if (scene != nullptr)
        emit scene->aboutToRemoveScene(scene);

    m_elements->remove(element);
    // The scene's own connections stay: they end with the scene.
    disconnect(element, nullptr, this, nullptr);
    if (element->m_listedIn == this)
        element->m_listedIn = nullptr;

    updateLocationHeadingMapLater();
    updateSceneTagsLater();
    if (!element->stackId().isEmpty())
        m_elementStacks->evaluateStacksLater();

    emit elementCountChanged();
    emit elementsChanged();

    // A card that a listener gave another parent is no longer this structure's to dispose of, and
    // one already in its destructor must not be disposed of twice.
    if (element->parent() == this && !element->m_beingDestroyed)
        GarbageCollector::instance()->add(element);
    return true;
}

// With four cards and the last one current, removing it leaves rows 0 to 2 and the current index
// becomes 2.
void Structure::removeElement(StructureElement *ptr)
{
    if (!takeElement(ptr))
        return;

    // Announced even when the number stays, since the current card changed.
    m_currentElementIndex
        = elementCount() == 0 ? -1 : qBound(0, m_currentElementIndex, elementCount() - 1);
    emit currentElementIndexChanged();

    if (m_forceBeatBoardLayout)
        placeElementsInBeatBoardLayout(documentScreenplay());
}

// Takes all the cards out before it settles the final current index and, when forced, the beat
// board layout, so the layout runs once for the batch instead of once per card.
void Structure::removeElements(const QList<StructureElement *> &elements)
{
    if (elements.isEmpty())
        return;

    if (elements.contains(elementAt(m_currentElementIndex)))
        setCurrentElementIndex(-1);

    int first = -1;
    bool firstSet = false;
    for (StructureElement *element : elements) {
        const int row = indexOfElement(element);
        if (!firstSet || row < first) {
            first = row;
            firstSet = true;
        }
    }

    for (StructureElement *element : elements)
        takeElement(element);

    m_currentElementIndex = elementCount() == 0 ? -1 : qBound(0, first + 1, elementCount() - 1);
    emit currentElementIndexChanged();

    if (m_forceBeatBoardLayout)
        placeElementsInBeatBoardLayout(documentScreenplay());
}

void Structure::moveElement(StructureElement *ptr, int toRow)
{
    if (ptr == nullptr || toRow < 0 || toRow >= elementCount())
        return;
    const int fromRow = indexOfElement(ptr);
    if (fromRow < 0 || fromRow == toRow)
        return;

    m_elements->move(fromRow, toRow);
    emit elementsChanged();

    m_currentElementIndex = qBound(0, m_currentElementIndex, elementCount() - 1);
    emit currentElementIndexChanged();
}

StructureElement *Structure::elementAt(int index) const
{
    return m_elements->at(index);
}

void Structure::clearElements()
{
    // Each removal shortens the list, so row 0 holds the next card every time.
    while (elementCount() > 0)
        removeElement(elementAt(0));
}

int Structure::indexOfElement(StructureElement *element) const
{
    return m_elements->indexOf(element);
}

int Structure::indexOfScene(Scene *scene) const
{
    // A card without a scene also has a null scene(), which a null argument would otherwise match.
    if (scene == nullptr)
        return -1;
    const QList<StructureElement *> &list = m_elements->list();
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i)->scene() == scene)
            return i;
    }
    return -1;
}

QHash<const Scene *, int> Structure::sceneRows() const
{
    const QList<StructureElement *> &list = m_elements->list();
    QHash<const Scene *, int> rows;
    rows.reserve(list.size());
    for (int i = 0; i < list.size(); ++i) {
        const Scene *scene = list.at(i)->scene();
        // A scene on several cards keeps its first row, as indexOfScene() would answer: on rows 2
        // and 5 it gives 2. The map spares callers that need many rows a linear search per scene.
        if (scene != nullptr && !rows.contains(scene))
            rows.insert(scene, i);
    }
    return rows;
}

StructureElement *Structure::findElementBySceneID(const QString &id) const
{
    if (id.isEmpty())
        return nullptr;
    // A load binds every screenplay entry to its card, mostly in the cards' own order: the
    // search starts after the last card found. Scene ids are unique, so where it starts does
    // not change the answer.
    const QList<StructureElement *> &list = m_elements->list();
    const int count = int(list.size());
    // The remembered row may lie past the end, after the last card was found or cards were
    // removed; the search then starts at 0. With five cards and start 3 the rows are tried as 3,
    // 4, 0, 1, 2.
    const int start = m_sceneSearchStart < count ? m_sceneSearchStart : 0;
    for (int i = 0; i < count; ++i) {
        const int row = (start + i) % count;
        StructureElement *element = list.at(row);
        if (element->scene() != nullptr && element->scene()->id() == id) {
            m_sceneSearchStart = row + 1;
            return element;
        }
    }
    return nullptr;
}

Screenplay *Structure::documentScreenplay() const
{
    // A structure outside any document uses the application's; without either the result is null.
    const ModelDocument *document = queldaDocument();
    if (document == nullptr)
        document = ModelDocument::instance();
    return document != nullptr ? document->screenplay() : nullptr;
}

bool Structure::event(QEvent *event)
{
    // Cards learn of their structure here: plain QObjects get no
    // parent-change event of their own.
    if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved) {
        // QObject also sends these events from its own constructor and destructor, when the child
        // is not yet or no longer a StructureElement or Character and both casts give null. This
        // branch therefore serves children that get or lose this parent while whole.
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (auto *card = qobject_cast<StructureElement *>(child)) {
            card->joinStructure(event->type() == QEvent::ChildAdded ? this : nullptr);
        } else if (auto *character = qobject_cast<Character *>(child)) {
            character->connectStructure(event->type() == QEvent::ChildAdded ? this : nullptr);
        }
    }
    return QObject::event(event);
}

void Structure::timerEvent(QTimerEvent *event)
{
    // Each timer is stopped before its update, so that a refresh asked for during the update
    // starts it anew instead of being cancelled afterwards.
    if (event->timerId() == m_locationHeadingsMapTimer.timerId()) {
        m_locationHeadingsMapTimer.stop();
        updateLocationHeadingMap();
    } else if (event->timerId() == m_updateCharacterNamesShotsTransitionsAndTagsTimer.timerId()) {
        m_updateCharacterNamesShotsTransitionsAndTagsTimer.stop();
        updateCharacterNamesShotsTransitionsAndTags();
    } else if (event->timerId() == m_sceneTagsTimer.timerId()) {
        m_sceneTagsTimer.stop();
        updateSceneTags();
    } else {
        QObject::timerEvent(event);
    }
}

namespace {

// Constant-initialised: set before main() by the layer of the exporters.
QObject *(*structureExporterFactory)(Structure *) = nullptr;

} // namespace

// One factory serves all structures of the process; a later call replaces it and null takes it
// away.
void Structure::setExporterFactory(QObject *(*factory)(Structure *structure))
{
    structureExporterFactory = factory;
}

// Null until a factory has been set, so callers must be ready for no exporter.
QObject *Structure::createExporterObject()
{
    return structureExporterFactory != nullptr ? structureExporterFactory(this) : nullptr;
}

#include "moc_structure.cpp"
