/*
 * Labels text blocks with the screenplay element they were written for and reads that label back
 * from a block.
 */
#include "formatting/screenplaysceneblockdata.h"

#include "model/screenplay/screenplayelement.h"

#include <QTextBlock>

ScreenplaySceneBlockData::ScreenplaySceneBlockData(ScreenplayElement *screenplayElement)
    : ScreenplaySceneBlockData(screenplayElement, SceneTag)
{
}

// Subclasses pass their own tag through here, while the public constructor fixes it to SceneTag.
ScreenplaySceneBlockData::ScreenplaySceneBlockData(ScreenplayElement *screenplayElement, int type)
    : m_type(type)
    , m_screenplayElement(screenplayElement)
{
}

ScreenplaySceneBlockData::~ScreenplaySceneBlockData() = default;

ScreenplayElement *ScreenplaySceneBlockData::screenplayElement() const
{
    return static_cast<ScreenplayElement *>(m_screenplayElement.data());
}

void ScreenplaySceneBlockData::setScreenplayElement(ScreenplayElement *element)
{
    m_screenplayElement = element;
}

ScreenplaySceneBlockData *ScreenplaySceneBlockData::get(const QTextBlock &block)
{
    // A dynamic_cast also matches subclasses, so paragraph data is found here as well as plain
    // scene data.
    return block.isValid() ? dynamic_cast<ScreenplaySceneBlockData *>(block.userData()) : nullptr;
}

ScreenplayElement *ScreenplaySceneBlockData::screenplayElementOf(const QTextBlock &block)
{
    // Null has two meanings here: the block has no scene data, or its element has been deleted.
    const ScreenplaySceneBlockData *data = get(block);
    return data != nullptr ? data->screenplayElement() : nullptr;
}
