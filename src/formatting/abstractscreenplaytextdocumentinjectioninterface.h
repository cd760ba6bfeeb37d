#pragma once

#include <QObject>

class QTextCursor;
class SceneElement;
class ScreenplayElement;

// Lets the object set as a print layout's injection (an exporter or a report)
// insert its own text at fixed places of the layout and leave chosen scene
// paragraphs out. A QObject that implements it lists it with Q_INTERFACES; the
// layout finds it with qt_metacast and the interface identifier.
class AbstractScreenplayTextDocumentInjectionInterface
{
public:
    enum InjectLocation {
        // Once per load, after the title page (also when there is none).
        AfterTitlePage = 0,
        // After each heading line of a scene that is not omitted, with
        // screenplayElement set.
        AfterSceneHeading = 1,
        // Once per load, after the last screenplay element.
        AfterLastScene = 2,
        // Before each scene paragraph, with sceneElement set; skipSceneElement
        // is asked right after.
        BeforeSceneElement = 3,
        // After each scene paragraph, also in place of a skipped one.
        AfterSceneElement = 4
    };

    virtual ~AbstractScreenplayTextDocumentInjectionInterface() = default;

    // The scene element whose heading was just written; set only around the
    // AfterSceneHeading call.
    ScreenplayElement *screenplayElement = nullptr;

    // The paragraph about to be written; set before each BeforeSceneElement
    // call and left set afterwards.
    SceneElement *sceneElement = nullptr;

    virtual void inject(QTextCursor *cursor, InjectLocation location) = 0;

    // True leaves the current sceneElement out of the layout.
    virtual bool skipSceneElement() const = 0;

    // The interface of an injection object; null for null or an object that
    // does not implement it.
    static AbstractScreenplayTextDocumentInjectionInterface *of(QObject *object);
};

Q_DECLARE_INTERFACE(AbstractScreenplayTextDocumentInjectionInterface,
    "AbstractScreenplayTextDocumentInjectionInterface")

inline AbstractScreenplayTextDocumentInjectionInterface *
AbstractScreenplayTextDocumentInjectionInterface::of(QObject *object)
{
    if (object == nullptr)
        return nullptr;
    return static_cast<AbstractScreenplayTextDocumentInjectionInterface *>(
        object->qt_metacast("AbstractScreenplayTextDocumentInjectionInterface"));
}
