#pragma once

#include <QPointer>
#include <QTextBlockUserData>

class QTextBlock;
class ScreenplayElement;

// Ties a paragraph of a laid-out print document to the screenplay element
// (the placement of a scene) whose scene it belongs to. Every paragraph a
// print layout writes for a scene carries one: ScreenplayParagraphBlockData
// for the heading and the scene paragraphs, this class itself for the rest
// (characters line, image, synopsis, comments, a repeated cue). The scene's
// paragraphs follow each other, so the blocks of one element are a run.
// The element is guarded: a placement deleted meanwhile reads as null.
class ScreenplaySceneBlockData : public QTextBlockUserData
{
public:
    // The tag of data that marks a block of a scene and nothing more.
    static constexpr int SceneTag = 1003;

    explicit ScreenplaySceneBlockData(ScreenplayElement *screenplayElement);
    ~ScreenplaySceneBlockData() override;

    int type() const { return m_type; }
    ScreenplayElement *screenplayElement() const;
    void setScreenplayElement(ScreenplayElement *element);

    // The scene data of a block, of either kind; null for none.
    static ScreenplaySceneBlockData *get(const QTextBlock &block);
    // The screenplay element of a block's scene; null for none.
    static ScreenplayElement *screenplayElementOf(const QTextBlock &block);

protected:
    ScreenplaySceneBlockData(ScreenplayElement *screenplayElement, int type);

private:
    const int m_type = SceneTag;
    QPointer<QObject> m_screenplayElement;
};
