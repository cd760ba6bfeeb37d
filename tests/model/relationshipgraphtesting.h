#pragma once

#include "modeltesting.h"

#include "model/screenplay/screenplay.h"
#include "model/structure/characterrelationshipgraph.h"
#include "model/structure/structure.h"

#include <QJsonObject>
#include <QSignalSpy>

// The document made ready for the character relationship graph tests.
namespace RelationshipGraphTesting {

inline Structure *structure()
{
    return QueldaDocument::instance()->structure();
}

// A reset document without characters or a stored graph, its screenplay titled title.
inline void resetCharacters(const QString &title)
{
    QueldaDocument::instance()->reset();
    ModelTesting::processEvents();
    structure()->clearCharacters();
    structure()->setCharacterRelationshipGraph(QJsonObject());
    QueldaDocument::instance()->screenplay()->setTitle(title);
}

// Builds the graph now and waits for the build's end.
inline bool built(CharacterRelationshipGraph &graph)
{
    QSignalSpy spy(&graph, &CharacterRelationshipGraph::updated);
    graph.reload();
    return spy.wait(10000);
}

} // namespace RelationshipGraphTesting
