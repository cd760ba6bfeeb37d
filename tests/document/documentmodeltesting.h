#pragma once

#include "documenttesting.h"

#include "document/queldadocument.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"
#include "model/structure/structure.h"
#include "model/structure/structureelement.h"

#include <QCoreApplication>
#include <QList>
#include <QStringList>

// Building documents for the tests of new scenes and of the structure and screenplay coupling.
namespace DocumentModelTesting {

using DocumentTesting::document;
using DocumentTesting::processEvents;

// A reset document whose blank first scene is gone, so that both lists are empty.
inline void emptyDocument()
{
    QueldaDocument *doc = document();
    doc->reset();
    doc->screenplay()->clearElements();
    doc->structure()->clearElements();
    processEvents();
}

// Builds the screenplay from tokens: "S" a new scene through the document (card and entry),
// "L" a scene shown only in the screenplay (no card), "A" an act break. Each new entry is
// appended. The entries come back in screenplay order.
inline QList<ScreenplayElement *> build(const QStringList &tokens)
{
    QueldaDocument *doc = document();
    Screenplay *screenplay = doc->screenplay();
    for (const QString &token : tokens) {
        screenplay->setCurrentElementIndex(screenplay->elementCount() - 1);
        if (token == QLatin1String("S")) {
            doc->createNewScene(true);
        } else if (token == QLatin1String("L")) {
            auto *loose = new Scene(screenplay);
            screenplay->addScene(loose);
        } else if (token == QLatin1String("A")) {
            screenplay->addBreakElement(Screenplay::Act);
        }
    }
    QList<ScreenplayElement *> elements;
    for (int row = 0; row < screenplay->elementCount(); ++row)
        elements.append(screenplay->elementAt(row));
    return elements;
}

inline StructureElement *cardAt(const QList<ScreenplayElement *> &elements, int row)
{
    return elements.at(row)->scene()->structureElement();
}

} // namespace DocumentModelTesting
