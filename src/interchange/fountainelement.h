#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTextLayout>

class Scene;
class ScreenplayElement;

// The Fountain data model shared by the reader, the writer and the importer.
namespace Fountain {

// One typed element of a Fountain body. A plain value type.
class Element
{
public:
    enum Type {
        Null = 0, // removed (left by merging; gone once parsing ends)
        Unclassified = 1, // a line not yet classified
        Heading = 2,
        Action = 3,
        Character = 4,
        Dialogue = 5,
        Parenthetical = 6,
        Lyrics = 7,
        Shot = 8,
        Transition = 9,
        PageBreak = 10,
        Blank = 11,
        Section = 12,
        Synopsis = 13
    };

    Type type = Null;
    QString text; // without its markup characters
    bool isCentered = false; // action written as centred text
    QString sceneNumber; // user scene number of a heading
    int sectionDepth = 0; // number of "#" of a section
    QStringList notes; // note texts taken out of the element
    QList<QTextLayout::FormatRange> formats; // emphasis over text
    bool isDualDialogue = false; // cue of the second speaker of a dual dialogue

    // Parse aids, filled from the source line and emptied when parsing ends.
    bool hasNonLatinLetters = false;
    QString simplifiedText;
    QString trimmedText;

    // Adds the element to scene: a heading to a scene without paragraphs
    // becomes the scene's heading (and its scene number the user scene number
    // of element, when given); a synopsis is appended to the scene's synopsis;
    // anything else becomes a new paragraph. False only for a null scene.
    bool addToScene(Scene *scene, ScreenplayElement *element = nullptr) const;
};

using Body = QList<Element>;

// (key, value) pairs in the order met; keys may repeat.
using TitlePage = QList<QPair<QString, QString>>;

// A title-page key lower-cased without blanks, hyphens or underscores, so that
// "Based On", "based_on" and "BasedOn" name the same field; "author" is
// "authors" and "phonenumber" is "phone".
QString normalizedTitlePageKey(const QString &key);

} // namespace Fountain
