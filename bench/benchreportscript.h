#pragma once

#include "document/queldadocument.h"
#include "model/structure/structure.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>

// Imports text as a screenplay of that format into the document; false when the import
// failed.
inline bool importReportScript(const QTemporaryDir &dir, const QByteArray &script,
    const QString &format = QStringLiteral("Fountain"))
{
    const QString path = dir.filePath(format == QLatin1String("Fountain")
            ? QStringLiteral("scenes.fountain")
            : format == QLatin1String("Final Draft") ? QStringLiteral("scenes.fdx")
                                                      : QStringLiteral("scenes.osf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(script) != script.size())
        return false;
    file.close();
    QueldaDocument *document = QueldaDocument::instance();
    const bool imported = document->importFile(path, format);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The structure gathers the characters' names on a later turn of the event loop: a report
    // started before that would see none.
    document->structure()->updateCharacterNamesShotsTransitionsAndTagsNow();
    return imported;
}

// Imports a generated screenplay of that many scenes into the document, each with a heading
// and three speaking characters out of twenty; false when the import failed.
inline bool importReportScenes(const QTemporaryDir &dir, int scenes)
{
    QByteArray script;
    for (int i = 0; i < scenes; ++i) {
        script += "INT. ROOM " + QByteArray::number(i) + " - DAY\n\n";
        for (int k = 0; k < 3; ++k)
            script += "PERSON " + QByteArray::number((i + 7 * k) % 20) + "\nLine.\n\n";
    }
    return importReportScript(dir, script);
}
