#pragma once

#include "interchange/fountainelement.h"
#include "model/screenplay/sceneelement.h"

#include <QString>

#include <functional>

class QIODevice;
class Scene;
class Screenplay;
class ScreenplayElement;

namespace Fountain {

// Writes a title page and a body as Fountain text of the program's dialect:
// "\n" line ends, never more than one empty line in a row, no white space at
// either end.
class Writer
{
public:
    enum Option {
        // Forced markers ("." "!" "@" ">"), and sections, synopses, lyrics
        // and page breaks, which are left out without it.
        StrictSyntax = 1,
        // Emphasis markers made from the elements' formats.
        Emphasis = 2
    };

    Writer(const TitlePage &titlePage, const Body &body, int options);
    Writer(const Body &body, int options);

    QString toString() const;

    // Writes toString as UTF-8, opening the device write-only when it is not
    // open yet, and closes it. False for a null or unwritable device, or
    // when not every byte was written.
    bool write(QIODevice *device) const;

private:
    TitlePage m_titlePage;
    Body m_body;
    int m_options = 0;
};

// Appends the scene's heading (with the user scene number of element), its
// card title and synopsis as synopses, and its paragraphs. An omitted element
// adds its heading and an action holding the note "Omitted" only.
void appendScene(Scene *scene, Body &body, ScreenplayElement *element = nullptr);

// appendScene of the element's scene; a break adds nothing.
void appendScreenplayElement(ScreenplayElement *element, Body &body);

// Every element for which filter holds (all, when it is empty): scenes as
// appendScene, breaks as a section (depth 1 for acts, else 2) and a synopsis
// of their summary.
void appendScreenplay(Screenplay *screenplay, Body &body,
    const std::function<bool(ScreenplayElement *)> &filter = {});

// The screenplay's non-empty title-page fields, under the keys the importer
// reads back.
void populateTitlePage(Screenplay *screenplay, TitlePage &titlePage);

// The Fountain type of a paragraph type; Null, with known false when given,
// for types Fountain writes otherwise (scene headings, breaks).
Element::Type elementTypeOf(SceneElement::Type type, bool *known = nullptr);

} // namespace Fountain
