/*
 * Stores which scene paragraph a text block shows and finds that data again from a block or its
 * user data.
 */
#include "formatting/screenplayparagraphblockdata.h"

#include "model/screenplay/sceneelement.h"

#include <QTextBlock>

ScreenplayParagraphBlockData::ScreenplayParagraphBlockData(
    SceneElement *element, ScreenplayElement *screenplayElement)
    : ScreenplaySceneBlockData(screenplayElement, TypeTag)
    , m_element(element)
{
}

ScreenplayParagraphBlockData::~ScreenplayParagraphBlockData() = default;

SceneElement *ScreenplayParagraphBlockData::element() const
{
    // The cast is sound because the constructor, which takes a SceneElement, is what fills the
    // QObject pointer.
    return static_cast<SceneElement *>(m_element.data());
}

ScreenplayParagraphBlockData *ScreenplayParagraphBlockData::get(const QTextBlock &block)
{
    return block.isValid() ? get(block.userData()) : nullptr;
}

ScreenplayParagraphBlockData *ScreenplayParagraphBlockData::get(QTextBlockUserData *userData)
{
    // The cast rejects null and foreign user data; the tag then rejects a subclass that was built
    // with another type value.
    auto *data = dynamic_cast<ScreenplayParagraphBlockData *>(userData);
    return data != nullptr && data->type() == TypeTag ? data : nullptr;
}
