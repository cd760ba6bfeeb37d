#pragma once

#include "../tests/byteswritten.h"
#include "document/queldadocument.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneelement.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/screenplay.h"
#include "model/notebook/attachments.h"
#include "model/structure/structure.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

// A feature film's worth of scenes (sceneCount of them, about half a page each, of action,
// character and dialogue paragraphs) in the document, for the benchmarks that save, open or
// copy a long document.

inline const QStringList benchPlaces = { QStringLiteral("INT. KITCHEN - NIGHT"),
    QStringLiteral("EXT. HARBOUR - DAY"), QStringLiteral("INT. TRAIN - CONTINUOUS"),
    QStringLiteral("EXT. ROOFTOP - DUSK"), QStringLiteral("INT. OFFICE - MORNING") };
inline const QStringList benchNames = { QStringLiteral("MAYA"), QStringLiteral("RAO"),
    QStringLiteral("INSPECTOR DAS") };

inline void buildFeature(QueldaDocument *doc, int sceneCount)
{
    doc->reset();
    doc->screenplay()->clearElements();
    doc->structure()->clearElements();
    for (int i = 0; i < sceneCount; ++i) {
        Screenplay *screenplay = doc->screenplay();
        screenplay->setCurrentElementIndex(screenplay->elementCount() - 1);
        Scene *scene = doc->createNewScene(true);
        scene->heading()->parseFrom(benchPlaces.at(i % benchPlaces.size()));
        scene->elementAt(0)->setText(QStringLiteral(
            "Scene %1. Rain runs down the glass while the city hums below; somebody has left "
            "the radio on and a kettle is starting to sing in the next room.")
                .arg(i + 1));
        for (int line = 0; line < 6; ++line) {
            scene->appendElement(benchNames.at((i + line) % benchNames.size()),
                SceneElement::Character);
            if (line % 3 == 1)
                scene->appendElement(QStringLiteral("(quietly)"), SceneElement::Parenthetical);
            scene->appendElement(QStringLiteral(
                "Line %1 of scene %2: we keep talking as if the tide will wait for us.")
                    .arg(line + 1)
                    .arg(i + 1),
                SceneElement::Dialogue);
        }
        scene->appendElement(QStringLiteral("They leave without a word."), SceneElement::Action);
    }
    QCoreApplication::processEvents();
}

// Adds an attachment of megabytes random bytes (which do not compress, as a film clip or a
// scanned PDF does), written first as folder/clip.mp4. False when it could not be written or
// the document refused it.
inline bool addRandomAttachment(QueldaDocument *doc, const QString &folder, int megabytes)
{
    const QString path = folder + QStringLiteral("/clip.mp4");
    QFile clip(path);
    if (!clip.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(1024 * 1024, Qt::Uninitialized);
    for (int mb = 0; mb < megabytes; ++mb) {
        QRandomGenerator::global()->fillRange(
            reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
        clip.write(block);
    }
    clip.close();
    return doc->structure()->attachments()->includeAttachment(path) != nullptr;
}

// All bytes this process has handed to write() so far; -1 where the system does not tell.
inline qint64 benchBytesWritten()
{
    return bytesWrittenBy();
}
