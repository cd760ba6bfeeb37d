/*
 * Builds and maintains the tree of a document's notes out of standard items. A full reload empties
 * the model, adds the bookmarks and story notes rows, then builds the scene part and the character
 * part. Later signals from the structure or the screenplay start a timer that rebuilds just the
 * part concerned. Items bound to an object listen to it themselves, so a new note title reaches
 * its item without a rebuild. The scene part goes in at row 2 and counts on the first two rows
 * being there.
 */
#include "model/notebook/notebookmodel.h"
#include "model/notebook/notebookmodel_p.h"

#include "model/modeldocument.h"
#include "model/notebook/bookmarkednotes.h"
#include "model/notebook/forms.h"
#include "model/notebook/note.h"
#include "model/notebook/notes.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"
#include "model/structure/character.h"
#include "model/structure/relationship.h"
#include "model/structure/structure.h"
#include "model/structure/structureelement.h"

#include <QJsonArray>

#include <algorithm>

namespace {

// These stay below 1000, where the counter for the other items starts, so the two ranges cannot
// meet.
enum FixedNotebookIds {
    BookmarksId = 0,
    StoryNotesId = 1,
    UnusedScenesId = 2,
    ScreenplayId = 3,
    CharactersId = 4
};

StandardItemWithId *notebookCategoryItem(
    int id, const QString &text, NotebookModel::ItemCategory category)
{
    auto *item = new StandardItemWithId(id);
    item->setText(text);
    item->setData(NotebookModel::CategoryType, NotebookModel::TypeRole);
    item->setData(category, NotebookModel::CategoryRole);
    return item;
}

// Moves every child row of from under a new item, which becomes from's only child.
StandardItemWithId *notebookImplicitBreakItem(
    QStandardItem *from, const QString &text, NotebookModel::ItemType type)
{
    auto *item = new StandardItemWithId;
    item->setText(text);
    item->setData(type, NotebookModel::TypeRole);
    // Taking row 0 each time keeps the order, and takeRow() hands the items over without deleting
    // them. The new item is attached after the loop, or the loop would take it too.
    while (from->rowCount() > 0)
        item->appendRow(from->takeRow(0));
    from->appendRow(item);
    return item;
}

QModelIndex notebookFindObject(const QStandardItemModel *model, const QModelIndex &parent, QObject *owner)
{
    const int rows = model->rowCount(parent);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        if (index.data(NotebookModel::ObjectRole).value<QObject *>() == owner)
            return index;
        const QModelIndex found = notebookFindObject(model, index, owner);
        if (found.isValid())
            return found;
    }
    return QModelIndex();
}

} // namespace

// Items

StandardItemWithId::StandardItemWithId(int id)
{
    setData(id < 0 ? nextId() : id, NotebookModel::IdRole);
    setEditable(false);
}

StandardItemWithId::~StandardItemWithId() = default;

int StandardItemWithId::nextId()
{
    // The first call returns 1000, the next 1001. A rebuilt item draws a fresh number, so these
    // ids do not identify the same scene or note across rebuilds.
    static int counter = 1000;
    return counter++;
}

BookmarksItem::BookmarksItem()
    : StandardItemWithId(BookmarksId)
{
    setData(NotebookModel::CategoryType, NotebookModel::TypeRole);
    setData(NotebookModel::BookmarksCategory, NotebookModel::CategoryRole);
    ModelDocument *document = ModelDocument::instance();
    m_connection = QObject::connect(
        document, &ModelDocument::bookmarkedNotesChanged, document, [this] { updateText(); });
    updateText();
}

BookmarksItem::~BookmarksItem()
{
    // The document can outlive the item, for instance when reload() clears the tree; a later
    // bookmarkedNotesChanged would otherwise call updateText() on a deleted item.
    QObject::disconnect(m_connection);
}

void BookmarksItem::updateText()
{
    const qsizetype count = ModelDocument::instance()->bookmarkedNotes().size();
    setText(QStringLiteral("Bookmarks (") + QString::number(count) + QStringLiteral(")"));
}

ObjectItem::ObjectItem(QObject *object)
    : m_object(object)
{
    setData(QVariant::fromValue<QObject *>(object), NotebookModel::ObjectRole);
    setText(QStringLiteral("Note"));
    // When destroyed is emitted the derived parts of the object are already gone, so the handler
    // touches the item alone. A top-level item such as the story notes has no parent() and is
    // removed through the model.
    m_connection = QObject::connect(object, &QObject::destroyed, object, [this] {
        // The item goes with its object; deleting the row deletes this item.
        if (QStandardItem *parentItem = parent())
            parentItem->removeRow(row());
        else if (QStandardItemModel *owner = model())
            owner->removeRow(row());
        else
            delete this;
    });
}

ObjectItem::~ObjectItem()
{
    // Needed when the item goes first, as in a rebuild: the lambdas hold a bare item pointer and
    // would run on freed memory at the object's next signal.
    QObject::disconnect(m_connection);
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        QObject::disconnect(connection);
}

NoteItem::NoteItem(Note *note)
    : ObjectItem(note)
{
    setData(NotebookModel::NoteType, NotebookModel::TypeRole);
    track(QObject::connect(note, &Note::titleChanged, note, [this, note] { updateText(note); }));
    updateText(note);
}

NoteItem::~NoteItem() = default;

void NoteItem::updateText(Note *note)
{
    const QString title = note->title();
    setText(title.isEmpty() ? QStringLiteral("New Note") : title);
}

NotesItem::NotesItem(Notes *notes, Screenplay *screenplay, int id)
    : ObjectItem(notes)
    , m_notes(notes)
    , m_screenplay(screenplay)
    , m_timer(std::make_unique<QTimer>())
{
    // The base constructor has already drawn a counter id; the story notes item overwrites it with
    // its fixed 1, and the drawn number stays unused.
    if (id >= 0)
        setData(id, NotebookModel::IdRole);
    setData(NotebookModel::NotesType, NotebookModel::TypeRole);

    m_timer->setSingleShot(true);
    // An interval of 0 runs syncNotes() once control is back in the event loop, so several count
    // changes made in one go lead to a single sync.
    m_timer->setInterval(0);
    QObject::connect(m_timer.get(), &QTimer::timeout, m_timer.get(), [this] { syncNotes(); });
    track(QObject::connect(
        notes, &Notes::noteCountChanged, notes, [this] { m_timer->start(); }));

    auto refresh = [this] { updateText(); };
    // Follows what updateText() reads. For a scene that is the card's title, or the synopsis when
    // there is no card, plus the screenplay positions that give the numbers.
    switch (notes->ownerType()) {
    case Notes::SceneOwner:
        if (Scene *scene = notes->scene()) {
            if (StructureElement *card = scene->structureElement())
                track(QObject::connect(card, &StructureElement::titleChanged, notes, refresh));
            else
                track(QObject::connect(scene, &Scene::synopsisChanged, notes, refresh));
            track(QObject::connect(
                scene, &Scene::screenplayElementIndexListChanged, notes, refresh));
        }
        break;
    case Notes::CharacterOwner:
        if (Character *character = notes->character())
            track(QObject::connect(character, &Character::nameChanged, notes, refresh));
        break;
    default:
        break;
    }
    updateText();

    for (int i = 0; i < notes->noteCount(); ++i)
        appendRow(new NoteItem(notes->noteAt(i)));
}

NotesItem::~NotesItem() = default;

void NotesItem::updateText()
{
    QString text;
    switch (m_notes->ownerType()) {
    case Notes::StructureOwner:
        text = QStringLiteral("Story Notes");
        break;
    case Notes::SceneOwner: {
        Scene *scene = m_notes->scene();
        if (!scene)
            break;
        QStringList numbers;
        const QList<int> indexes = scene->screenplayElementIndexList();
        for (int index : indexes) {
            // A scene used at several places collects a number for each. Without an element the
            // index is counted from one, so index 4 gives "5"; an empty resolved number is left
            // out.
            ScreenplayElement *element = m_screenplay ? m_screenplay->elementAt(index) : nullptr;
            const QString number
                = element ? element->resolvedSceneNumber() : QString::number(index + 1);
            if (!number.isEmpty())
                numbers.append(number);
        }
        QString title;
        if (StructureElement *card = scene->structureElement()) {
            title = card->title();
            if (title.isEmpty() && !scene->heading()->isEnabled())
                title = QStringLiteral("NO SCENE HEADING");
        } else {
            title = scene->synopsis();
        }
        // Numbers "3" and "8" with the title "Arrival" give "[3,8]: Arrival"; a scene without
        // numbers shows the title alone.
        text = numbers.isEmpty()
            ? title
            : QStringLiteral("[") + numbers.join(QLatin1Char(',')) + QStringLiteral("]: ") + title;
        break;
    }
    case Notes::BreakOwner: {
        const auto *element = qobject_cast<ScreenplayElement *>(m_notes->breakElement());
        const int breakType = element ? element->breakType() : -1;
        text = breakType == Screenplay::Episode ? QStringLiteral("Episode Notes")
            : breakType < 0                     ? QStringLiteral("Break Notes")
                                                : QStringLiteral("Act Notes");
        break;
    }
    case Notes::CharacterOwner:
        text = m_notes->character() ? m_notes->character()->name() : QString();
        break;
    case Notes::RelationshipOwner:
        text = m_notes->relationship() ? m_notes->relationship()->name() : QString();
        break;
    case Notes::LocationOwner:
        text = QStringLiteral("Location");
        break;
    case Notes::PropOwner:
        text = QStringLiteral("Prop");
        break;
    case Notes::OtherOwner:
        text = QStringLiteral("Other");
        break;
    default:
        text = QStringLiteral("Notes");
        break;
    }
    setText(text);
}

void NotesItem::syncNotes()
{
    // A removed note's item leaves only when the note object is destroyed,
    // which is deferred: wait for that first.
    if (rowCount() > m_notes->noteCount()) {
        // Restarting the timer, rather than looping here, returns to the event loop, where the
        // deleteLater() from removeNote() is carried out and the item drops its row.
        m_timer->start();
        return;
    }
    // With two rows and a third note appended, rows 0 and 1 match, child(2) is null and the new
    // item goes in at row 2. Matching items are kept, and their ids with them.
    for (int i = 0; i < m_notes->noteCount(); ++i) {
        Note *note = m_notes->noteAt(i);
        QStandardItem *item = child(i);
        if (!item || item->data(NotebookModel::ObjectRole).value<QObject *>() != note)
            insertRow(i, new NoteItem(note));
    }
}

ActItem::ActItem(ScreenplayElement *element, NotebookModel::ItemType type)
    : ObjectItem(element)
{
    setData(type, NotebookModel::TypeRole);
    auto refresh = [this, element] { updateText(element); };
    track(QObject::connect(element, &ScreenplayElement::breakTitleChanged, element, refresh));
    track(QObject::connect(element, &ScreenplayElement::breakSubtitleChanged, element, refresh));
    updateText(element);
}

ActItem::~ActItem() = default;

void ActItem::updateText(ScreenplayElement *element)
{
    const QString subtitle = element->breakSubtitle();
    setText(subtitle.isEmpty() ? element->breakTitle()
                               : element->breakTitle() + QStringLiteral(": ") + subtitle);
}

EpisodeItem::EpisodeItem(ScreenplayElement *element)
    : ActItem(element, NotebookModel::EpisodeBreakType)
{
}

EpisodeItem::~EpisodeItem() = default;

// Model

NotebookModel::NotebookModel(QObject *parent)
    : QStandardItemModel(parent)
{
    // Library forms start loading now, so that form notes find their forms.
    Forms::global();

    m_bookmarkedNotes = new BookmarkedNotes(this);

    m_scenesTimer.setSingleShot(true);
    m_scenesTimer.setInterval(50);
    connect(&m_scenesTimer, &QTimer::timeout, this, &NotebookModel::reloadScenes);
    m_charactersTimer.setSingleShot(true);
    m_charactersTimer.setInterval(50);
    connect(&m_charactersTimer, &QTimer::timeout, this, &NotebookModel::reloadCharacters);

    connect(this, &QAbstractItemModel::dataChanged, this, &NotebookModel::repeatDataChanged);
}

NotebookModel::~NotebookModel()
{
    // Items disconnect what they made; they must go while their objects may still live.
    clear();
}

// Setting the current document again does nothing; refresh() forces a rebuild. documentChanged
// goes out before reload(), so its receivers still find the previous tree in the model.
void NotebookModel::setDocument(ModelDocument *value)
{
    if (m_document == value)
        return;
    if (m_document) {
        disconnect(m_document, &ModelDocument::justReset, this, &NotebookModel::reload);
        disconnect(m_document, &ModelDocument::justLoaded, this, &NotebookModel::reload);
    }
    m_document = value;
    emit documentChanged();
    if (value) {
        connect(value, &ModelDocument::justReset, this, &NotebookModel::reload);
        connect(value, &ModelDocument::justLoaded, this, &NotebookModel::reload);
    }
    reload();
}

void NotebookModel::resetDocument()
{
    m_document = nullptr;
    emit documentChanged();
    reload();
}

void NotebookModel::refresh()
{
    emit aboutToRefresh();
    reload();
    emit justRefreshed();
}

QVariant NotebookModel::modelIndexData(const QModelIndex &index) const
{
    return data(index, DataRole);
}

QModelIndex NotebookModel::findModelIndexFor(QObject *owner) const
{
    // Category items carry no object and read as null, so a null owner would match the first of
    // them.
    if (!owner)
        return QModelIndex();
    return notebookFindObject(this, QModelIndex(), owner);
}

// The label has to equal the whole text: with three bookmarked notes the first row is found as
// "Bookmarks (3)", not as "Bookmarks".
QModelIndex NotebookModel::findModelIndexForTopLevelItem(const QString &label) const
{
    for (int row = 0; row < rowCount(); ++row) {
        QStandardItem *item = this->item(row, 0);
        if (item && item->text() == label)
            return item->index();
    }
    return QModelIndex();
}

QModelIndex NotebookModel::findModelIndexForCategory(NotebookModel::ItemCategory category) const
{
    // The lowest matching row wins. The story notes item has no category, and its missing value
    // converts to 0, the number of BookmarksCategory, so the bookmarks row has to stay ahead of
    // it.
    for (int row = 0; row < rowCount(); ++row) {
        const QModelIndex index = this->index(row, 0);
        if (index.data(CategoryRole).toInt() == int(category))
            return index;
    }
    return QModelIndex();
}

// DataRole and ModelIndexRole are computed here, not stored in the items. DataRole gathers the
// other named roles in one map keyed by role name, so one call fetches an item's values.
QVariant NotebookModel::data(const QModelIndex &index, int role) const
{
    if (role == ModelIndexRole)
        return QVariant::fromValue(index);
    if (role != DataRole)
        return QStandardItemModel::data(index, role);

    QVariantMap map;
    const QHash<int, QByteArray> names = roleNames();
    for (auto it = names.begin(); it != names.end(); ++it) {
        if (it.key() == DataRole)
            continue;
        map.insert(QString::fromLatin1(it.value()),
            it.key() == ModelIndexRole ? QVariant::fromValue(index)
                                       : QStandardItemModel::data(index, it.key()));
    }
    return map;
}

QHash<int, QByteArray> NotebookModel::roleNames() const
{
    return { { IdRole, QByteArrayLiteral("notebookItemId") },
        { TitleRole, QByteArrayLiteral("notebookItemTitle") },
        { TypeRole, QByteArrayLiteral("notebookItemType") },
        { CategoryRole, QByteArrayLiteral("notebookItemCategory") },
        { ObjectRole, QByteArrayLiteral("notebookItemObject") },
        { DataRole, QByteArrayLiteral("notebookItemData") },
        { ModelIndexRole, QByteArrayLiteral("notebookModelIndex") } };
}

// The order matters: old items go first, pending timers stop because the direct calls below do
// their work, and the first two rows must exist before reloadScenes() inserts at row 2.
void NotebookModel::reload()
{
    clear();
    m_scenesTimer.stop();
    m_charactersTimer.stop();
    if (!m_document)
        return;

    Structure *structure = m_document->structure();
    Screenplay *screenplay = m_document->screenplay();
    appendRow(new BookmarksItem);
    if (structure)
        appendRow(new NotesItem(structure->notes(), screenplay, StoryNotesId));

    reloadScenes();
    // reload() runs again for the same structure after a reset, a load or a refresh;
    // UniqueConnection keeps those runs from piling up connections.
    if (structure)
        connect(structure, &Structure::elementCountChanged, this,
            &NotebookModel::startScenesTimer, Qt::UniqueConnection);
    if (screenplay)
        connect(screenplay, &Screenplay::elementsChanged, this,
            &NotebookModel::startScenesTimer, Qt::UniqueConnection);

    reloadCharacters();
    if (structure)
        connect(structure, &Structure::characterCountChanged, this,
            &NotebookModel::startCharactersTimer, Qt::UniqueConnection);
}

// Walks the screenplay once, opening episode and act items as breaks come and putting each scene
// in the innermost open one. The new parts are built outside the model, then swapped in for the
// old rows.
void NotebookModel::reloadScenes()
{
    if (!m_document)
        return;
    Structure *structure = m_document->structure();
    Screenplay *screenplay = m_document->screenplay();

    auto *screenplayItem = notebookCategoryItem(
        ScreenplayId, QStringLiteral("Screenplay"), ScreenplayCategory);
    // Starts with the cards on the canvas and loses those the screenplay uses: with cards A, B and
    // C and a screenplay of A and C, B is left.
    QList<StructureElement *> unused;
    if (structure) {
        for (int i = 0; i < structure->elementCount(); ++i)
            unused.append(structure->elementAt(i));
    }

    QStandardItem *episode = nullptr;
    QStandardItem *act = nullptr;
    // The rows of the current episode that are its own notes rather than its content.
    int episodeNotesRows = 0;
    auto addBreakNotes = [screenplay](QStandardItem *item, ScreenplayElement *element) {
        if (Notes *notes = element->notes()) {
            item->appendRow(new NotesItem(notes, screenplay));
            return 1;
        }
        return 0;
    };
    const int count = screenplay ? screenplay->elementCount() : 0;
    for (int i = 0; i < count; ++i) {
        ScreenplayElement *element = screenplay->elementAt(i);
        if (element->elementType() == ScreenplayElement::BreakElementType) {
            if (element->breakType() == Screenplay::Episode) {
                // Rows ahead of the first episode break belong to an unmarked episode and move
                // under "EPISODE 1". A screenplay that opens with an episode break has no such
                // rows and gets no implied item.
                if (!episode && screenplayItem->rowCount() > 0)
                    notebookImplicitBreakItem(
                        screenplayItem, QStringLiteral("EPISODE 1"), EpisodeBreakType);
                episode = new EpisodeItem(element);
                episodeNotesRows = addBreakNotes(episode, element);
                screenplayItem->appendRow(episode);
                act = nullptr;
            } else if (element->breakType() == Screenplay::Act) {
                QStandardItem *container = episode ? episode : screenplayItem;
                // An episode that opens with an act has no content for an implied first act.
                const int ownRows = episode ? episodeNotesRows : 0;
                // An episode with its notes row and one scene has 2 rows against 1 of its own, so
                // an act break first creates "ACT 1". With the notes row alone, 1 is not more than
                // 1 and none is created.
                if (!act && container->rowCount() > ownRows)
                    notebookImplicitBreakItem(container, QStringLiteral("ACT 1"), ActBreakType);
                act = new ActItem(element);
                addBreakNotes(act, element);
                container->appendRow(act);
            }
            continue;
        }

        Scene *scene = element->scene();
        if (!scene)
            continue;
        QStandardItem *container = act ? act : (episode ? episode : screenplayItem);
        container->appendRow(new NotesItem(scene->notes(), screenplay));
        unused.removeOne(scene->structureElement());
    }

    StandardItemWithId *unusedItem = nullptr;
    if (!unused.isEmpty()) {
        unusedItem = notebookCategoryItem(
            UnusedScenesId, QStringLiteral("Unused Scenes"), UnusedScenesCategory);
        for (StructureElement *card : std::as_const(unused)) {
            if (card && card->scene())
                unusedItem->appendRow(new NotesItem(card->scene()->notes(), screenplay));
        }
    }

    const QList<int> oldUnused = topLevelRowsWithText(QStringLiteral("Unused Scenes"));
    const QList<int> oldScreenplay = topLevelRowsWithText(QStringLiteral("Screenplay"));
    // False on the first build and inside reload(), which has just cleared the tree; both scene
    // signals are then left out.
    const bool existed = !oldUnused.isEmpty() || !oldScreenplay.isEmpty();
    if (existed)
        emit aboutToReloadScenes();

    // Removing from the highest row down keeps the remaining row numbers in the list valid.
    for (auto it = oldUnused.rbegin(); it != oldUnused.rend(); ++it)
        removeRow(*it);
    if (unusedItem)
        insertRow(2, unusedItem);
    // Searched again because rows have moved: with Screenplay at 2 and Unused Scenes at 3, the new
    // unused item goes in at 2 and pushes the old Screenplay to 3, so the earlier number would hit
    // the wrong item.
    const QList<int> screenplayRows = topLevelRowsWithText(QStringLiteral("Screenplay"));
    for (auto it = screenplayRows.rbegin(); it != screenplayRows.rend(); ++it)
        removeRow(*it);
    insertRow(2, screenplayItem);

    if (existed)
        emit justReloadedScenes();
}

void NotebookModel::reloadCharacters()
{
    if (!m_document)
        return;
    const QList<int> old = topLevelRowsWithText(QStringLiteral("Characters"));
    if (!old.isEmpty())
        emit aboutToReloadCharacters();
    for (auto it = old.rbegin(); it != old.rend(); ++it)
        removeRow(*it);

    auto *item = notebookCategoryItem(
        CharactersId, QStringLiteral("Characters"), CharactersCategory);
    if (Structure *structure = m_document->structure()) {
        QList<Character *> characters;
        for (int i = 0; i < structure->characterCount(); ++i)
            characters.append(structure->characterAt(i));
        // Higher priority comes first, then the name decides: Ann 0, Bob 5 and Cy 0 come out as
        // Bob, Ann, Cy. Characters equal in both keep the structure's order.
        std::stable_sort(characters.begin(), characters.end(),
            [](const Character *a, const Character *b) {
                if (a->priority() != b->priority())
                    return a->priority() > b->priority();
                return a->name() < b->name();
            });
        for (Character *character : std::as_const(characters))
            item->appendRow(new NotesItem(character->notes(), m_document->screenplay()));
    }
    appendRow(item);

    if (!old.isEmpty())
        emit justReloadedCharacters();
}

// Starting a running timer restarts it: changes at 0, 30 and 60 ms lead to one rebuild at about
// 110 ms.
void NotebookModel::startScenesTimer()
{
    m_scenesTimer.start();
}

void NotebookModel::startCharactersTimer()
{
    m_charactersTimer.start();
}

// The signal sent here comes back to this slot, where its DataRole ends the chain. An empty role
// list means that any role may have changed, so it covers DataRole already.
void NotebookModel::repeatDataChanged(
    const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    if (roles.isEmpty() || roles.contains(DataRole))
        return;
    emit dataChanged(topLeft, bottomRight, { DataRole });
}

// Rows come in ascending order, which callers rely on when removing from the end. The match is by
// displayed text, so the names searched for must equal those given to notebookCategoryItem().
QList<int> NotebookModel::topLevelRowsWithText(const QString &text) const
{
    QList<int> rows;
    for (int row = 0; row < rowCount(); ++row) {
        QStandardItem *item = this->item(row, 0);
        if (item && item->text() == text)
            rows.append(row);
    }
    return rows;
}
