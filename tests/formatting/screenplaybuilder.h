#pragma once

#include "model/screenplay/scene.h"
#include "model/screenplay/sceneelement.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

// Builds screenplays in code for the pagination tests and benchmark.
namespace ScreenplayBuilder {

// One line per paragraph:
//   "ACT", "EPISODE", "INTERVAL"   a break
//   "INT. ..." / "EXT. ..."         a new scene with that heading
//   "NOHEADING"                     a new scene with its heading switched off
//   "@NAME"                         a character cue ("^@NAME": the right side
//                                   of a dual dialogue with the cue before)
//   "(...)"                         a parenthetical
//   ": text"                        dialogue
//   "> TEXT"                        a transition
//   anything else                   action
// Scenes are children of the screenplay. Returns the last scene made.
inline Scene *build(Screenplay *screenplay, const QString &script)
{
    Scene *scene = nullptr;
    SceneElement *leftCue = nullptr;
    SceneElement *pendingDual = nullptr; // made once the right run is complete
    const auto pairPending = [&pendingDual] {
        if (pendingDual != nullptr)
            pendingDual->scene()->createDualDialogue(pendingDual);
        pendingDual = nullptr;
    };
    const QStringList lines = script.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        if (!line.startsWith(QLatin1Char('(')) && !line.startsWith(QLatin1Char(':')))
            pairPending();
        if (line == QLatin1String("ACT")) {
            screenplay->addBreakElement(Screenplay::Act);
        } else if (line == QLatin1String("EPISODE")) {
            screenplay->addBreakElement(Screenplay::Episode);
        } else if (line == QLatin1String("INTERVAL")) {
            screenplay->addBreakElement(Screenplay::Interval);
        } else if (line.startsWith(QLatin1String("INT. "))
            || line.startsWith(QLatin1String("EXT. ")) || line == QLatin1String("NOHEADING")) {
            scene = new Scene(screenplay);
            if (line == QLatin1String("NOHEADING"))
                scene->heading()->setEnabled(false);
            else
                scene->heading()->parseFrom(line);
            screenplay->addScene(scene);
        } else if (scene == nullptr) {
            continue;
        } else if (line.startsWith(QLatin1String("^@"))) {
            scene->appendElement(line.mid(2), SceneElement::Character);
            pendingDual = leftCue;
        } else if (line.startsWith(QLatin1Char('@'))) {
            leftCue = scene->appendElement(line.mid(1), SceneElement::Character);
        } else if (line.startsWith(QLatin1Char('('))) {
            scene->appendElement(line, SceneElement::Parenthetical);
        } else if (line.startsWith(QLatin1Char(':'))) {
            scene->appendElement(line.mid(1).trimmed(), SceneElement::Dialogue);
        } else if (line.startsWith(QLatin1Char('>'))) {
            scene->appendElement(line.mid(1).trimmed(), SceneElement::Transition);
        } else {
            scene->appendElement(line, SceneElement::Action);
        }
    }
    pairPending();
    return scene;
}

// Words of a deterministic sentence generator.
inline QString sentence(QRandomGenerator &random, int words)
{
    static const QStringList vocabulary
        = { QStringLiteral("the"), QStringLiteral("light"), QStringLiteral("falls"),
              QStringLiteral("across"), QStringLiteral("a"), QStringLiteral("narrow"),
              QStringLiteral("street"), QStringLiteral("where"), QStringLiteral("nobody"),
              QStringLiteral("waits"), QStringLiteral("for"), QStringLiteral("anything"),
              QStringLiteral("quiet"), QStringLiteral("rain"), QStringLiteral("against"),
              QStringLiteral("window"), QStringLiteral("she"), QStringLiteral("turns"),
              QStringLiteral("slowly"), QStringLiteral("and"), QStringLiteral("he"),
              QStringLiteral("remembers"), QStringLiteral("every"), QStringLiteral("promise"),
              QStringLiteral("they"), QStringLiteral("never"), QStringLiteral("kept"),
              QStringLiteral("morning"), QStringLiteral("coffee"), QStringLiteral("table") };
    QStringList picked;
    for (int i = 0; i < words; ++i)
        picked.append(vocabulary.at(random.bounded(int(vocabulary.size()))));
    QString text = picked.join(QLatin1Char(' '));
    text[0] = text.at(0).toUpper();
    return text + QLatin1Char('.');
}

// A feature-length screenplay: `scenes` scenes of action and dialogue, an
// act break every 40 scenes. About two scenes make a page. `exchanges`
// dialogue exchanges per scene (2 to 4 when 0).
inline void generateFeature(Screenplay *screenplay, int scenes, quint32 seed = 1, int exchanges = 0)
{
    QRandomGenerator random(seed);
    static const QStringList names = { QStringLiteral("MAYA"), QStringLiteral("DANIEL"),
        QStringLiteral("OFFICER REYES"), QStringLiteral("GRANDMOTHER") };
    static const QStringList places = { QStringLiteral("KITCHEN"), QStringLiteral("POLICE STATION"),
        QStringLiteral("ROOFTOP"), QStringLiteral("TRAIN PLATFORM") };

    QString script;
    for (int i = 0; i < scenes; ++i) {
        if (i % 40 == 0)
            script += QStringLiteral("ACT\n");
        script += QStringLiteral("%1. %2 - %3\n")
                      .arg(i % 3 == 0 ? QStringLiteral("EXT") : QStringLiteral("INT"),
                          places.at(i % places.size()),
                          i % 2 == 0 ? QStringLiteral("DAY") : QStringLiteral("NIGHT"));
        script += sentence(random, 25 + random.bounded(20)) + QLatin1Char('\n');
        const int count = exchanges > 0 ? exchanges : 2 + random.bounded(3);
        for (int e = 0; e < count; ++e) {
            script += QLatin1Char('@') + names.at((i + e) % names.size()) + QLatin1Char('\n');
            if (random.bounded(4) == 0)
                script += QStringLiteral("(quietly)\n");
            script += QStringLiteral(": ") + sentence(random, 8 + random.bounded(30))
                + QLatin1Char('\n');
        }
        script += sentence(random, 10 + random.bounded(20)) + QLatin1Char('\n');
    }
    build(screenplay, script);
}

} // namespace ScreenplayBuilder
