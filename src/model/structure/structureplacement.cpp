/*
 * Decides where index cards go on the canvas. placeElement finds a spot for one card beside its
 * neighbours in the act, layoutElements lines up the selected cards in a row, a column or a
 * zigzag, and placeElementsInBeatBoardLayout arranges the whole structure with one row per act.
 * The first and the last of these take their acts from groupElements, so a change to the grouping
 * moves cards here too. While m_forceBeatBoardLayout is set, placing one card lays out the whole
 * board again.
 */
#include "model/structure/structure.h"

#include "core/execlatertimer.h"
#include "core/modelaggregator.h"
#include "core/fuzzycompare.h"
#include "core/modelaggregator.h"
#include "model/modeldocument.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/screenplay.h"
#include "model/structure/structure_p.h"
#include "model/structure/structureelement.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal firstCardX = 5000;
constexpr qreal firstCardY = 5000;
constexpr qreal assumedCardWidth = 350;
constexpr qreal assumedCardHeight = 375;
constexpr qreal horizontalGap = 100;
constexpr qreal verticalGap = 125;
constexpr qreal newGroupGap = 250;
constexpr qreal beatBoardRowGap = 175;
constexpr qreal beatBoardEpisodeGap = 175;

// A card whose width is still zero counts as 350 wide, so that its neighbours leave room for it.
qreal placementWidth(const StructureElement *card)
{
    return qFuzzyIsNull(card->width()) ? assumedCardWidth : card->width();
}

qreal placementHeight(const StructureElement *card)
{
    return qFuzzyIsNull(card->height()) ? assumedCardHeight : card->height();
}

// Moves a card, x first, when it is not there yet.
void placeCard(StructureElement *card, const QPointF &target)
{
    if (Utils::fuzzyEqual(card->x(), target.x()) && Utils::fuzzyEqual(card->y(), target.y()))
        return;
    card->setX(target.x());
    card->setY(target.y());
}

} // namespace

// Rounds to the nearest grid line, halves upwards, and never below zero. With a grid of 10, 24
// gives floor(2.9) * 10 = 20 and 25 gives floor(3.0) * 10 = 30.
qreal Structure::snapToGrid(qreal val) const
{
    if (val < 0)
        return 0;
    // A grid of 0 (or less) may come with a document; it divides nothing.
    if (m_canvasGridSize <= 0)
        return val;
    return std::floor(val / m_canvasGridSize + 0.5) * m_canvasGridSize;
}

// The card must already be in the structure's list, since its neighbours are found through groups
// made from that list.
void Structure::placeElement(StructureElement *element, Screenplay *screenplay)
{
    if (elementCount() == 0 || element == nullptr || indexOfElement(element) < 0)
        return;

    // A single card has no neighbour to go by and gets the fixed starting point, in beat-board
    // mode too.
    if (elementCount() == 1) {
        element->setX(firstCardX);
        element->setY(firstCardY);
        return;
    }

    // A card added to a row can shift the cards after it and the rows below, so the whole board is
    // laid out.
    if (screenplay != nullptr && m_forceBeatBoardLayout) {
        placeElementsInBeatBoardLayout(screenplay);
        return;
    }

    // Lives until the method returns, and so covers each setX and setY that follows.
    const StructureUndoSwitchOff undoOff(this);

    QRectF others;
    for (const StructureElement *card : m_elements->list()) {
        if (card != element)
            others |= QRectF(card->x(), card->y(), placementWidth(card), placementHeight(card));
    }

    // Without a screenplay there are no acts to go by: the card goes to the right of all others,
    // level with their top edge.
    if (screenplay == nullptr) {
        element->setX(others.right() + horizontalGap);
        element->setY(others.top());
        return;
    }

    const QList<ElementGroup> groups = groupElements(screenplay, QString());
    for (const ElementGroup &group : groups) {
        const QList<StructureElement *> &cards = group.second;
        // The first group that holds the card decides, and the card's index there separates the
        // four cases: alone, first, last or in between.
        const qsizetype c = cards.indexOf(element);
        if (c < 0)
            continue;
        const qsizetype n = cards.size();
        if (n == 1) {
            // A new act starts below everything.
            element->setX(others.left());
            // If the other cards end at y 5375, the new act starts at 5625.
            element->setY(others.bottom() + newGroupGap);
        } else if (c == 0) {
            // The first of several: left of the next card of its group.
            const StructureElement *next = cards.at(1);
            // A next card at x 5000 puts a card 350 wide at 5000 - 100 - 350 = 4550. The maximum
            // keeps the result from going below zero.
            element->setX(qMax(0.0, next->x() - horizontalGap - placementWidth(element)));
            element->setY(next->y());
        } else if (c == n - 1) {
            const StructureElement *previous = cards.at(c - 1);
            element->setX(previous->x() + placementWidth(previous) + horizontalGap);
            element->setY(previous->y());
        } else {
            // A card in between goes below its predecessor, and no other card moves: from y 5000
            // and a height of 375 it lands at 5500.
            const StructureElement *previous = cards.at(c - 1);
            element->setX(previous->x());
            element->setY(previous->y() + placementHeight(previous) + verticalGap);
        }
        return;
    }
}

QRectF Structure::layoutElements(Structure::LayoutType layoutType)
{
    QRectF result;
    const StructureUndoSwitchOff undoOff(this);

    QList<StructureElement *> cards;
    for (StructureElement *card : m_elements->list()) {
        if (card->isSelected())
            cards.append(card);
    }
    if (cards.isEmpty())
        cards = m_elements->list();

    Screenplay *screenplay = ModelDocument::instance()->screenplay();
    // Fewer than two cards cannot be lined up; the result is then a null rectangle, as it is
    // without a screenplay.
    if (cards.size() < 2 || screenplay == nullptr)
        return result;

    // One place per stack: its card latest in the list stands for it.
    QSet<QString> stacksMet;
    // Going backwards meets the latest card of each stack first, and removeAt leaves the indexes
    // still to come valid. The stack's other cards are given no place by this method.
    for (qsizetype i = cards.size() - 1; i >= 0; --i) {
        const QString stackId = cards.at(i)->stackId();
        if (stackId.isEmpty())
            continue;
        if (stacksMet.contains(stackId))
            cards.removeAt(i);
        else
            stacksMet.insert(stackId);
    }

    // Screenplay order; cards whose scenes are not in the screenplay last.
    std::sort(cards.begin(), cards.end(),
        [screenplay](const StructureElement *a, const StructureElement *b) {
            // std::sort needs a strict order: two cards without scenes, or two outside the
            // screenplay, compare false both ways and so count as equal.
            if (a->scene() == nullptr || b->scene() == nullptr)
                return a->scene() != nullptr && b->scene() == nullptr;
            const int rowA = screenplay->firstIndexOfScene(a->scene());
            const int rowB = screenplay->firstIndexOfScene(b->scene());
            return rowA >= 0 && (rowB < 0 || rowA < rowB);
        });

    QRectF all;
    for (const StructureElement *card : std::as_const(cards))
        all |= card->geometry();

    const bool indexCards = m_canvasUIMode == IndexCardUI;
    const qreal m = indexCards ? 100 : 50;
    // A negative step makes neighbours overlap along the main axis, here by 125; the flow layouts
    // shift every other card sideways as well.
    const qreal f = indexCards ? -125 : 20;
    const qreal h = m / 2;

    const StructureElement *first = cards.first();
    // The first card stays where it is and lends its size, cut to whole numbers, to every slot
    // after it. The spacing does not depend on the sizes of the other cards.
    QRectF rect(first->x(), first->y(), int(first->width()), int(first->height()));
    result = rect;

    const bool vertical = layoutType == VerticalLayout || layoutType == FlowVerticalLayout;
    const bool flow = layoutType == FlowHorizontalLayout || layoutType == FlowVerticalLayout;
    // Follows the side on which the cards already lie. If the first is at x 5000 and all of them
    // span 3000 to 5350, the centre 4175 is left of it and the row grows leftwards.
    const bool backward = vertical ? all.center().y() < rect.top() : all.center().x() < rect.left();
    const qreal step = flow ? f : m;

    for (qsizetype i = 1; i < cards.size(); ++i) {
        if (vertical) {
            if (backward)
                rect.moveBottom(rect.top() - step);
            else
                rect.moveTop(rect.bottom() + step);
            if (flow) {
                if (i % 2 == 1)
                    rect.moveLeft(rect.right() + h);
                else
                    rect.moveRight(rect.left() - h);
            }
        } else {
            if (backward)
                rect.moveRight(rect.left() - step);
            else
                rect.moveLeft(rect.right() + step);
            // For index cards of 350 by 375 starting at 5000, 5000, the second goes to x 5350 -
            // 125 = 5225 and y 5375 + 50 = 5425. The third goes to x 5450 and back up to y 5000,
            // and so on in turn.
            if (flow) {
                if (i % 2 == 1)
                    rect.moveTop(rect.bottom() + h);
                else
                    rect.moveBottom(rect.top() - h);
            }
        }
        placeCard(cards.at(i), rect.topLeft());
        result |= rect;
    }
    return result;
}

void Structure::setForceBeatBoardLayout(bool value)
{
    // While a load writes its properties back, its end applies the stored value.
    if (m_forceBeatBoardLayout == value || m_loadPhase == 1)
        return;
    m_forceBeatBoardLayout = value;

    ModelDocument *document = ModelDocument::instance();
    // Only the document's own structure schedules a layout; another one just records the flag and
    // tells of the change.
    if (value && document->structure() == this) {
        // The screenplay is looked up when the timer fires, so the layout uses the one the
        // document has by then.
        ExecLaterTimer::call(
            "Structure::placeElementsInBeatBoardLayout", this,
            [this] { placeElementsInBeatBoardLayout(ModelDocument::instance()->screenplay()); },
            m_loadPhase == 0 ? 1000 : 250);
    }
    emit forceBeatBoardLayoutChanged();
}

QRectF Structure::placeElementsInBeatBoardLayout(Screenplay *screenplay)
{
    QRectF result;
    if (screenplay == nullptr || elementCount() == 0)
        return result;
    const StructureUndoSwitchOff undoOff(this);

    const QList<ElementGroup> groups = groupElements(screenplay, QString());
    // The slot travels along the rows. It still has the previous card's size when it moves on, so
    // right() is that card's edge; then it takes the size of the next card.
    QRectF slot(firstCardX, firstCardY, 0, 0);
    // Where each stack was put. If its cards are not consecutive, the first one met fixes the spot
    // for the later ones, in other rows too.
    QHash<QString, QPointF> stackPlaces;
    int runningEpisode = 0;
    for (const ElementGroup &group : groups) {
        const QList<StructureElement *> &cards = group.second;
        if (cards.isEmpty())
            continue;

        // A card without a scene (one on its way out) starts no episode.
        const Scene *scene = cards.first()->scene();
        const int episode = scene != nullptr ? scene->episodeIndex() : runningEpisode;
        if (episode != runningEpisode) {
            // Comes on top of the row gap: an act that starts another episode lies 350 below the
            // row above it instead of 175.
            slot.translate(0, beatBoardEpisodeGap);
            runningEpisode = episode;
        }

        QString lastStackId;
        QRectF rowRect;
        for (qsizetype i = 0; i < cards.size(); ++i) {
            StructureElement *card = cards.at(i);
            const QString stackId = card->stackId();
            // Consecutive cards of one stack share their slot.
            if (i > 0 && (stackId.isEmpty() || stackId != lastStackId))
                slot.moveLeft(slot.right() + horizontalGap);
            slot.setSize(QSizeF(card->width(), card->height()));
            rowRect |= slot;
            result |= slot;

            const bool placedStack = !stackId.isEmpty() && stackPlaces.contains(stackId);
            const QPointF target = placedStack ? stackPlaces.value(stackId) : slot.topLeft();
            placeCard(card, target);
            if (!stackId.isEmpty() && !placedStack)
                stackPlaces.insert(stackId, target);
            lastStackId = stackId;
        }
        // The lowest edge in the row decides where the next one starts: a row that ends at 5375 is
        // followed by one at 5550.
        slot.moveTopLeft(QPointF(firstCardX, rowRect.bottom() + beatBoardRowGap));
    }
    return result;
}

QRectF Structure::elementsBoundingBox() const
{
    // Returns what the aggregator holds at the moment; the cards are not walked here.
    return m_elementsBoundingBox->aggregateValue().toRectF();
}
