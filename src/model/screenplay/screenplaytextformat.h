#pragma once

#include "model/screenplay/sceneelement.h"

#include <QList>
#include <QString>
#include <QTextLayout>

class QUndoCommand;
class Scene;
class Screenplay;
class ScreenplayElement;
class Structure;

// The plain text that copies of screenplay content carry beside their own data, and the
// reading of pasted text. The text format lives above the model: its layer sets the one
// instance as the program starts; without one copies carry no text and text does not paste.
// Options are those of the format's reader and writer. GUI thread only.
class ScreenplayTextFormat
{
public:
    // Writer options.
    enum WriteOption { StrictSyntax = 1, Emphasis = 2 };
    // Every reader option.
    enum { AllReadOptions = 15 };

    // One paragraph of scene text as the scene editor copies and pastes it.
    struct Paragraph
    {
        // Text: a paragraph of the scene, of type; Other: what a scene editor does not paste.
        enum Kind { Heading, Synopsis, Text, Other };
        Kind kind = Text;
        // The type of a scene paragraph.
        SceneElement::Type type = SceneElement::Action;
        QString text;
        // The user scene number of a heading.
        QString sceneNumber;
        QList<QTextLayout::FormatRange> formats;
        // A character cue of the second speaker of a dual dialogue.
        bool dualDialogue = false;
    };

    virtual ~ScreenplayTextFormat();

    // The scenes of the entries, each with the entry's scene number; breaks add nothing.
    virtual QString entriesText(const QList<ScreenplayElement *> &entries, int options) const = 0;
    // One scene.
    virtual QString sceneText(Scene *scene, int options) const = 0;
    // Whether reading text finds anything.
    virtual bool hasContent(const QString &text, int options) const = 0;
    // A command that pastes the scenes of text after row of screenplay (their cards on
    // structure); null when the text holds nothing.
    virtual QUndoCommand *createPasteCommand(Structure *structure, Screenplay *screenplay, int row,
        const QString &text, int options) const = 0;

    virtual QString paragraphsText(const QList<Paragraph> &paragraphs, int options) const = 0;
    virtual QList<Paragraph> paragraphs(const QString &text, int options) const = 0;

    // The program's format; null until its layer sets one.
    static const ScreenplayTextFormat *instance();
    static void setInstance(const ScreenplayTextFormat *format);
};
