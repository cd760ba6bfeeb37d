#pragma once

#include <QString>
#include <QTextBlock>
#include <QTextBlockUserData>

// The user data of every block that a pagination run writes: which entry,
// scene and paragraph the block shows. Owned by its block.
class ScreenplayPaginatorBlockData : public QTextBlockUserData
{
public:
    ScreenplayPaginatorBlockData(
        int serialNumber, const QString &sceneId, const QString &elementId, int type)
        : serialNumber(serialNumber)
        , sceneId(sceneId)
        , elementId(elementId)
        , type(type)
    {
    }

    // Null for a block without such data.
    static ScreenplayPaginatorBlockData *get(const QTextBlock &block)
    {
        return block.isValid() ? dynamic_cast<ScreenplayPaginatorBlockData *>(block.userData())
                               : nullptr;
    }

    int serialNumber = -1;
    QString sceneId;
    QString elementId; // empty for the scene heading
    int type = -1; // SceneElement::Type
};
