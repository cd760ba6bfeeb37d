#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QTextLayout>

class SceneElement;
class SceneHeading;

// One paragraph of a scene (or its heading) as plain values, so that the
// paginator's worker thread never touches the model. Built on the thread the
// model lives on; freely copied across threads.
struct SceneParagraph
{
    QString sceneId;
    QString elementId; // empty for the scene heading
    bool enabled = true; // the heading's enabled flag; true for paragraphs
    int type = -1; // SceneElement::Type; -1 when invalid
    QString text; // as printed
    int alignment = 0; // Qt::Alignment override; Qt::AlignLeft for the heading
    QList<QTextLayout::FormatRange> formats;
    QString dualDialogueId;
    int dualDialogueColumn = 0; // SceneDualDialogue::Column

    bool isValid() const;
    bool isHeading() const;

    bool operator==(const SceneParagraph &other) const;
    bool operator!=(const SceneParagraph &other) const { return !(*this == other); }

    // Invalid for a null element or one without a scene.
    static SceneParagraph fromElement(SceneElement *element);
    // Invalid for a null heading or one without a scene.
    static SceneParagraph fromHeading(SceneHeading *heading);
};

Q_DECLARE_METATYPE(SceneParagraph)
