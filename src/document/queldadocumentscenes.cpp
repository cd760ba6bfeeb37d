// New scenes, and the coupling of the structure canvas and the screenplay: the current card
// and the current screenplay entry follow each other, and moving or removing screenplay
// entries splits or leaves index-card stacks.

#include "document/queldadocument.h"

#include "core/applicationservices.h"
#include "core/scenecolors.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneelement.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"
#include "model/structure/structure.h"
#include "model/structure/structureelement.h"
#include "model/structure/structureelementstack.h"

#include <QScopedValueRollback>
#include <QSettings>

#include <algorithm>

namespace {

// The card of an entry's scene; null for a break or a scene without a card.
StructureElement *screenplayEntryCard(const ScreenplayElement *element)
{
    const Scene *scene = element != nullptr ? element->scene() : nullptr;
    return scene != nullptr ? scene->structureElement() : nullptr;
}

// The cards that carry the stack id, in screenplay order. Read from the cards
// themselves: a stack evaluation may still be pending, and running it here
// would move cards in the middle of the screenplay's notification.
QList<StructureElement *> stackedCardsInScreenplayOrder(
    const Structure *structure, const Screenplay *screenplay, const QString &stackId)
{
    // A card is found by the stack id it holds at this moment, so callers must ask before they
    // clear or change that id.
    QList<StructureElement *> cards;
    for (int i = 0; i < structure->elementCount(); ++i) {
        StructureElement *card = structure->elementAt(i);
        if (card->stackId() == stackId)
            cards.append(card);
    }
    // A card without a scene gets row -1 and sorts ahead of the cards with scenes. A scene used at
    // rows 3 and 9 counts as row 3.
    const auto rowOf = [screenplay](const StructureElement *card) {
        return card->scene() != nullptr ? screenplay->firstIndexOfScene(card->scene()) : -1;
    };
    // The stable sort keeps cards with equal rows in their structure order, so the result is the
    // same on each run.
    std::stable_sort(cards.begin(), cards.end(),
        [&rowOf](const StructureElement *a, const StructureElement *b) {
            return rowOf(a) < rowOf(b);
        });
    return cards;
}

} // namespace

// Looks the name up afresh on each call, from the application's settings object if there is one,
// otherwise from the settings file opened as INI. A missing, empty or unknown name falls back to
// the first palette colour.
QColor QueldaDocument::defaultSceneColor() const
{
    QString name;
    if (const QSettings *own = ApplicationServices::settings()) {
        name = own->value(QStringLiteral("Workspace/defaultSceneColor")).toString();
    } else {
        const QSettings settings(ApplicationServices::settingsFilePath(), QSettings::IniFormat);
        name = settings.value(QStringLiteral("Workspace/defaultSceneColor")).toString();
    }

    // A name that is no colour must not give scenes an invalid colour.
    const QColor named(name);
    if (!name.isEmpty() && named.isValid())
        return named;
    // constFirst needs a non-empty list, so the palette must hold at least one colour.
    return Utils::SceneColors::paletteForVersion().constFirst();
}

// Builds a scene with its card and screenplay entry, modelled on the current card, and makes both
// current. The caller gets the scene, which is created as a child of the structure.
Scene *QueldaDocument::createNewScene(bool fuzzyScreenplayInsert)
{
    // While this is set, both index handlers below return at once. Otherwise the first index set
    // here would move the other side before the new scene is fully in place. The old value returns
    // when the method exits.
    const QScopedValueRollback<bool> creating(m_creatingNewScene, true);
    Structure *structure = m_structure;
    Screenplay *screenplay = m_screenplay;

    // With no current card the last one serves as the model: with 3 cards and index -1 the row is
    // 2. An empty structure gives -1, and the code then relies on a null card.
    const int referenceRow = structure->currentElementIndex() < 0
        ? structure->elementCount() - 1
        : structure->currentElementIndex();
    StructureElement *referenceCard = structure->elementAt(referenceRow);
    Scene *referenceScene = referenceCard != nullptr ? referenceCard->scene() : nullptr;
    const QColor defaultColor = defaultSceneColor();

    auto *scene = new Scene(structure);
    scene->setColor(referenceScene != nullptr ? referenceScene->color() : defaultColor);
    if (structure->canvasUIMode() != Structure::IndexCardUI)
        scene->setTitle(QStringLiteral("New Scene"));

    // The new heading continues the reference scene: INT, KITCHEN leads to INT, KITCHEN, LATER.
    // Without a reference it reads EXT, SOMEWHERE, DAY.
    SceneHeading *heading = scene->heading();
    const SceneHeading *referenceHeading
        = referenceScene != nullptr ? referenceScene->heading() : nullptr;
    heading->setEnabled(true);
    heading->setLocationType(
        referenceHeading != nullptr ? referenceHeading->locationType() : QStringLiteral("EXT"));
    heading->setLocation(
        referenceHeading != nullptr ? referenceHeading->location() : QStringLiteral("SOMEWHERE"));
    heading->setMoment(referenceScene != nullptr ? QStringLiteral("LATER") : QStringLiteral("DAY"));

    auto *paragraph = new SceneElement(scene);
    paragraph->setType(SceneElement::Action);
    scene->addElement(paragraph);

    auto *card = new StructureElement(structure);
    card->setScene(scene);
    structure->addElement(card);

    // Take five entries with the last scene at 3, a break at 4, and 3 current. A fuzzy insert
    // appends at 5, behind the break; a plain one inserts at 4, ahead of it. With no current entry
    // the new one is also appended.
    const int currentIndex = screenplay->currentElementIndex();
    auto *element = new ScreenplayElement(screenplay);
    element->setScene(scene);
    int index = 0;
    if (currentIndex < 0
        || (fuzzyScreenplayInsert && currentIndex == screenplay->lastSceneElementIndex())) {
        index = screenplay->elementCount();
        screenplay->addElement(element);
    } else {
        index = currentIndex + 1;
        screenplay->insertElementAt(element, index);
    }
    // The steps below rely on this index, so it is looked up again if the entry did not land where
    // expected.
    if (screenplay->elementAt(index) != element)
        index = screenplay->indexOfElement(element);

    structure->placeElement(card, screenplay);

    // The new card was added last, hence the last row. Both sides are set by hand because the
    // handlers that normally couple them are held off.
    structure->setCurrentElementIndex(structure->elementCount() - 1);
    screenplay->setCurrentElementIndex(index);

    // The card joins a stack only when it lands inside one, with both neighbouring entries' cards
    // sharing a stack id. At either end of a stack it stays outside.
    if (referenceCard != nullptr && !referenceCard->stackId().isEmpty()) {
        const StructureElement *before = screenplayEntryCard(screenplay->elementAt(index - 1));
        const StructureElement *after = screenplayEntryCard(screenplay->elementAt(index + 1));
        if (before != nullptr && after != nullptr && !before->stackId().isEmpty()
            && before->stackId() == after->stackId()) {
            // A card joins a stack only once its scene is known to be in the screenplay,
            // which the screenplay otherwise learns on its next numbering pass.
            screenplay->evaluateSceneNumbers();
            card->setStackId(before->stackId());
        }
    }

    // A scene that ends the screenplay right after a break starts afresh with the default colour,
    // replacing the one copied from the reference scene.
    if (index > 0 && index == screenplay->elementCount() - 1) {
        const ScreenplayElement *previous = screenplay->elementAt(index - 1);
        if (previous->elementType() == ScreenplayElement::BreakElementType)
            scene->setColor(defaultColor);
    }

    // Directly connected receivers run while the creating flag is still set, so index changes they
    // make are not carried over to the other side.
    emit newSceneCreated(scene, index);

    scene->setUndoRedoEnabled(true);
    return scene;
}

void QueldaDocument::evaluateStructureElementSequenceLater()
{
    // Starting a running timer restarts it, so several requests before control returns to the
    // event loop lead to one timer event.
    m_evaluateStructureElementSequenceTimer.start(0, this);
}

void QueldaDocument::structureElementIndexChanged()
{
    if (!m_structure || !m_screenplay || m_syncingCurrentIndexes || m_creatingNewScene)
        return;
    // Setting the screenplay's index can call the opposite handler, which sees this flag and
    // returns, so the two cannot chase each other.
    const QScopedValueRollback<bool> syncing(m_syncingCurrentIndexes, true);

    if (const StructureElement *card = m_structure->elementAt(m_structure->currentElementIndex())) {
        m_screenplay->setActiveScene(card->scene());
    } else {
        // Without a current card the screenplay loses both its active scene and its current entry.
        m_screenplay->setActiveScene(nullptr);
        m_screenplay->setCurrentElementIndex(-1);
    }
}

void QueldaDocument::screenplayElementIndexChanged()
{
    if (!m_structure || !m_screenplay || m_syncingCurrentIndexes || m_creatingNewScene)
        return;
    const QScopedValueRollback<bool> syncing(m_syncingCurrentIndexes, true);

    // With no current entry the canvas keeps its current card, unlike the opposite direction,
    // which clears the screenplay's side.
    if (const ScreenplayElement *element
        = m_screenplay->elementAt(m_screenplay->currentElementIndex()))
        m_structure->setCurrentElementIndex(m_structure->indexOfScene(element->scene()));
}

// Must run before the entries move, since it reads the neighbours on both sides of the insertion
// point from the old order.
void QueldaDocument::screenplayAboutToMoveElements(int at)
{
    if (!m_structure || !m_screenplay)
        return;

    // Entries are about to be inserted between these two: a stack that spans them splits.
    const StructureElement *first = screenplayEntryCard(m_screenplay->elementAt(at - 1));
    const StructureElement *second = screenplayEntryCard(m_screenplay->elementAt(at));
    if (first == nullptr || second == nullptr || first->stackId().isEmpty()
        || first->stackId() != second->stackId())
        return;

    const QList<StructureElement *> cards
        = stackedCardsInScreenplayOrder(m_structure, m_screenplay, first->stackId());
    const qsizetype n = cards.indexOf(first);
    const qsizetype m = cards.indexOf(second);
    if (n < 0 || m < 0)
        return;
    // For a stack A, B, C, D split between B and C, n is 1 and m is 2, giving A, B and C, D.
    StructureElementStack::stackElements(cards.mid(0, n + 1));
    StructureElementStack::stackElements(cards.mid(m));
}

void QueldaDocument::screenplayElementMoved(ScreenplayElement *element, int from, int to)
{
    Q_UNUSED(from)
    Q_UNUSED(to)
    if (!m_structure || !m_screenplay)
        return;

    StructureElement *card = screenplayEntryCard(element);
    if (card == nullptr || card->stackId().isEmpty())
        return;

    // The order is read after the move. If B of A, B, C, D now sits between C and D, the list is
    // A, C, B, D, n is 2, and the remaining parts are A, C and D. Either part can be empty when
    // the card is first or last.
    const QList<StructureElement *> cards
        = stackedCardsInScreenplayOrder(m_structure, m_screenplay, card->stackId());
    const qsizetype n = cards.indexOf(card);
    if (n >= 0) {
        StructureElementStack::stackElements(cards.mid(0, n));
        StructureElementStack::stackElements(cards.mid(n + 1));
    }

    // The moved card leaves its stack.
    card->setStackId(QString());
}

void QueldaDocument::screenplayElementRemoved(ScreenplayElement *element, int index)
{
    Q_UNUSED(index)
    if (!m_structure || !m_screenplay || element == nullptr)
        return;

    Scene *scene = element->scene();
    // A scene can have several entries, and its card keeps its stack as long as one of them
    // remains.
    if (scene == nullptr || m_screenplay->firstIndexOfScene(scene) >= 0)
        return;
    if (StructureElement *card = m_structure->elementAt(m_structure->indexOfScene(scene)))
        card->setStackId(QString());
}
