#pragma once

#include "modeltesting.h"

#include "model/screenplay/sceneheading.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"

#include <QStringList>

namespace ScreenplayTesting {

// Undo recording off for one scope.
class UndoSwitchOffForTest
{
public:
    UndoSwitchOffForTest() { UndoHub::undoDisabled = true; }
    ~UndoSwitchOffForTest() { UndoHub::undoDisabled = false; }
};

inline Screenplay *documentScreenplay()
{
    return QueldaDocument::instance()->screenplay();
}

// A scene on a new card of the document's structure, shown by a new entry
// appended to the document's screenplay.
inline ScreenplayElement *appendScene(Screenplay *screenplay, const QString &text = QString())
{
    Scene *scene = ModelTesting::sceneInDocument();
    if (!text.isEmpty())
        scene->appendElement(text);
    screenplay->addScene(scene);
    return screenplay->elementAt(screenplay->elementCount() - 1);
}

inline ScreenplayElement *appendBreak(Screenplay *screenplay, Screenplay::BreakType type)
{
    screenplay->addBreakElement(type);
    return screenplay->elementAt(screenplay->elementCount() - 1);
}

// Builds entries from tokens: "S" a scene, "S-" a scene with its heading
// disabled, "S:12A" a scene with a user scene number, "A", "E", "I" an act,
// episode or interval break.
inline void build(Screenplay *screenplay, const QStringList &tokens)
{
    for (const QString &token : tokens) {
        if (token == QLatin1String("A")) {
            appendBreak(screenplay, Screenplay::Act);
        } else if (token == QLatin1String("E")) {
            appendBreak(screenplay, Screenplay::Episode);
        } else if (token == QLatin1String("I")) {
            appendBreak(screenplay, Screenplay::Interval);
        } else {
            ScreenplayElement *element = appendScene(screenplay);
            if (token == QLatin1String("S-"))
                element->scene()->heading()->setEnabled(false);
            else if (token.startsWith(QLatin1String("S:")))
                element->setUserSceneNumber(token.mid(2));
        }
    }
}

// A short text per entry: a break's title, a scene element's scene id.
inline QStringList sceneIds(const Screenplay *screenplay)
{
    QStringList ids;
    for (int row = 0; row < screenplay->elementCount(); ++row)
        ids.append(screenplay->elementAt(row)->sceneID());
    return ids;
}

} // namespace ScreenplayTesting
