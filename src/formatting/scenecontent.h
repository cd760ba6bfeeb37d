#pragma once

#include "formatting/sceneparagraph.h"

#include <QList>
#include <QMetaType>
#include <QString>

class Screenplay;
class ScreenplayElement;

// The content of one screenplay entry as plain values: a break, or a scene
// with its heading (when enabled) and paragraphs in order. The paginator's
// worker keeps its copy of the screenplay as a list of these.
struct SceneContent
{
    int elementType = -1; // ScreenplayElement::ElementType; -1 when invalid
    int breakType = -1; // Screenplay::BreakType of a break; -1 otherwise
    int serialNumber = -1;
    bool omitted = false;
    QString sceneId; // empty for a break
    QList<SceneParagraph> paragraphs;

    bool isValid() const;
    bool isScene() const;
    bool isBreak() const;

    bool operator==(const SceneContent &other) const;
    bool operator!=(const SceneContent &other) const { return !(*this == other); }

    // Invalid for a null entry, an entry of no screenplay, or a scene entry
    // without a scene; invalid paragraphs are left out.
    static SceneContent fromElement(ScreenplayElement *element);
    // The valid contents of every entry, in order; empty for null.
    static QList<SceneContent> fromScreenplay(Screenplay *screenplay);
};

Q_DECLARE_METATYPE(SceneContent)
