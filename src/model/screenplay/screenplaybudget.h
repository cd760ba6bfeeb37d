#pragma once

#include <QtGlobal>

class Scene;
class Screenplay;

// What one screenplay may hold: its text in bytes of UTF-8 and its paragraphs. A text byte
// costs some 115 bytes of memory once the document, the editor and the paginator hold it, and
// some 700 bytes of address space once the window paints it too, since a scene's glyphs are
// drawn whole, not only those in view. The paragraphs weigh most at the end, when the vault
// copies the document: 3 MiB in 60,000 paragraphs peak at 3.4 GB, in 80,000 at 4.0 GB. Within
// these limits the program stays some 1 GB under a 4 GB address space (ulimit -v); an import
// that holds more, and a paste, replacement or join that would take the screenplay past
// either, is refused before anything changes. Far above any screenplay: a feature film has
// some 200 KB in 2,000 paragraphs.
namespace ScreenplayBudget {

constexpr qint64 maximumTextSize = 2 * 1024 * 1024;
constexpr qsizetype maximumParagraphCount = 50000;

// What one scene may hold: it is one text document in the editor, laid out and drawn whole at
// every step of the zoom, and a selection of all of it is painted whole again. A zoom step
// takes about a second for a scene of 5,000 paragraphs of a real screenplay (some 200 KB)
// and two for 10,000; 512 KiB in 3,000 longer paragraphs takes less than one
// (bench_screenplayeditor --one-scene). One scene of 10,000 paragraphs opened, typed into,
// selected whole and copied, on an X server, peaked at 2.2 GB of address space with 512 KiB,
// 3.5 GB with 1 MiB; 2 MB ends the program at the first key.
constexpr qint64 maximumSceneTextSize = 512 * 1024;
constexpr qsizetype maximumSceneParagraphCount = 5000;

struct Usage
{
    qint64 textSize = 0;
    qsizetype paragraphCount = 0;
};

// What the scenes of screenplay hold; of scene alone when it is in no screenplay.
Usage usage(const Screenplay *screenplay, const Scene *scene = nullptr);
// What scene holds.
Usage sceneUsage(const Scene *scene);

// The largest scene of a text read paragraph by paragraph, before it becomes a screenplay:
// each heading starts a scene, and the paragraphs before the first make one too.
class SceneTally
{
public:
    void heading() { close(); }
    void paragraph(qint64 textSize)
    {
        m_scene.textSize += textSize;
        ++m_scene.paragraphCount;
    }
    Usage largest()
    {
        close();
        return m_largest;
    }

private:
    void close()
    {
        m_largest.textSize = qMax(m_largest.textSize, m_scene.textSize);
        m_largest.paragraphCount = qMax(m_largest.paragraphCount, m_scene.paragraphCount);
        m_scene = {};
    }

    Usage m_largest;
    Usage m_scene;
};

// Whether a change that takes held by growth passes a limit: only growth does, so that a
// screenplay or scene already past a limit still takes edits that leave it no larger.
constexpr bool passes(qint64 held, qint64 growth, qint64 limit)
{
    return growth > 0 && held + growth > limit;
}

} // namespace ScreenplayBudget
