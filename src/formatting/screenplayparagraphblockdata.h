#pragma once

#include "formatting/screenplaysceneblockdata.h"

#include <QPointer>

class QTextBlock;
class SceneElement;

// Ties a paragraph of a laid-out print document to the scene paragraph it
// shows. The heading paragraph of a scene carries one with a null element.
// The element is guarded: a paragraph deleted from its scene reads as null.
class ScreenplayParagraphBlockData : public ScreenplaySceneBlockData
{
public:
    // The tag that tells paragraph data apart from other block user data.
    static constexpr int TypeTag = 1002;

    explicit ScreenplayParagraphBlockData(
        SceneElement *element, ScreenplayElement *screenplayElement = nullptr);
    ~ScreenplayParagraphBlockData() override;

    SceneElement *element() const;

    // The element's modification counter when the block text was last written
    // by an in-place refresh; 0 when created.
    int elementModificationCount() const { return m_elementModificationCount; }
    void setElementModificationCount(int value) { m_elementModificationCount = value; }

    // The paragraph data of a block, or null when it carries other user data
    // or none.
    static ScreenplayParagraphBlockData *get(const QTextBlock &block);
    static ScreenplayParagraphBlockData *get(QTextBlockUserData *userData);

private:
    QPointer<QObject> m_element;
    int m_elementModificationCount = 0;
};
