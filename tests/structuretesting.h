#pragma once

#include "model/screenplaytesting.h"

#include <QList>
#include <QRectF>
#include <QStringList>

// Index cards of the document's structure made from screenplay tokens, for the tests of the
// structure canvas and of its export.
namespace StructureTesting {

inline Structure *structure()
{
    return QueldaDocument::instance()->structure();
}

// Lets the deferred evaluations run: a deferred timer posts its work as one more event.
inline void settle()
{
    for (int round = 0; round < 3; ++round)
        ModelTesting::processEvents();
}

// The document's screenplay built from tokens (see ScreenplayTesting::build), its break
// titles and scene numbers brought up to date; the cards in screenplay order.
inline QList<StructureElement *> buildCards(const QStringList &tokens)
{
    Screenplay *screenplay = ScreenplayTesting::documentScreenplay();
    ScreenplayTesting::build(screenplay, tokens);
    screenplay->updateBreakTitles();
    screenplay->evaluateSceneNumbers();
    QList<StructureElement *> cards;
    for (int row = 0; row < screenplay->elementCount(); ++row) {
        if (Scene *scene = screenplay->elementAt(row)->scene())
            cards.append(scene->structureElement());
    }
    return cards;
}

// buildCards, then the deferred work that the new cards start.
inline QList<StructureElement *> buildSettledCards(const QStringList &tokens)
{
    const QList<StructureElement *> cards = buildCards(tokens);
    settle();
    return cards;
}

inline void setGeometry(StructureElement *card, const QRectF &rect)
{
    card->setPosition(rect.topLeft());
    card->setWidth(rect.width());
    card->setHeight(rect.height());
}

} // namespace StructureTesting
