/*
 * Collects the cards of the scenes that follow a break in the screenplay, up to the break that
 * ends its section, and returns their indexes with the rectangle enclosing them.
 */
#include "model/structure/structure.h"

#include "model/screenplay/scene.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"
#include "model/structure/structure_p.h"
#include "model/structure/structureelement.h"

#include <QJsonArray>
#include <QRectF>

QJsonObject Structure::queryBreakElements(ScreenplayElement *breakElement) const
{
    // Null, an element that is no break, or one not found in its screenplay gives an empty object;
    // a break without cards gives an empty index array and a zero-sized box.
    Screenplay *screenplay = breakElement != nullptr ? breakElement->screenplay() : nullptr;
    if (screenplay == nullptr || breakElement->elementType() != ScreenplayElement::BreakElementType)
        return QJsonObject();
    const int row = screenplay->indexOfElement(breakElement);
    if (row < 0)
        return QJsonObject();

    // An episode runs to the next episode; an act or an interval to the next
    // act or interval, across episode breaks.
    const bool episode = breakElement->breakType() == Screenplay::Episode;
    // In Act, S1, Episode, S2, Act the first act collects S1 and S2, while the episode collects S2
    // and runs on past the second act.
    const auto stops = [episode](int breakType) {
        if (episode)
            return breakType == Screenplay::Episode;
        return breakType == Screenplay::Act || breakType == Screenplay::Interval;
    };

    QJsonArray indexes;
    QRectF box;
    for (int i = row + 1; i < screenplay->elementCount(); ++i) {
        const ScreenplayElement *element = screenplay->elementAt(i);
        if (element->elementType() == ScreenplayElement::BreakElementType) {
            if (stops(element->breakType()))
                break;
            continue;
        }
        const Scene *scene = element->scene();
        StructureElement *card = scene != nullptr ? scene->structureElement() : nullptr;
        if (card == nullptr)
            continue;
        // These are positions in the structure, not screenplay rows.
        indexes.append(indexOfElement(card));
        // Uniting with the initial null rectangle yields the first card's geometry, so the origin
        // is not pulled in.
        box |= card->geometry();
    }

    return QJsonObject { { QStringLiteral("indexes"), indexes },
        { QStringLiteral("boundingBox"), structureRectJson(box) } };
}
