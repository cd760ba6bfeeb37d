#pragma once

#include "documenttesting.h"

#include "core/errorreport.h"
#include "document/queldadocument.h"
#include "model/notebook/notes.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneelement.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"
#include "model/structure/structure.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QString>

// Document files for the saving and loading tests.
namespace DocumentFileTesting {

using DocumentTesting::document;
using DocumentTesting::processEvents;

// The identity the document files record and the loader checks.
inline void setUpApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Quelda"));
    QCoreApplication::setOrganizationName(QStringLiteral("ORVA Technologies"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("quelda.local"));
    QSettings settings(
        QDir::homePath() + QStringLiteral("/.quelda/settings.ini"), QSettings::IniFormat);
    settings.setValue(QStringLiteral("AutoSave/autoSaveEnabled"), false);
    settings.sync();
}

// A fresh document holding scenes with the given headings, each with an action and a
// dialogue paragraph.
inline void fillDocument(const QStringList &headings)
{
    QueldaDocument *doc = document();
    doc->reset();
    doc->screenplay()->clearElements();
    doc->structure()->clearElements();
    for (const QString &heading : headings) {
        Screenplay *screenplay = doc->screenplay();
        screenplay->setCurrentElementIndex(screenplay->elementCount() - 1);
        Scene *scene = doc->createNewScene(true);
        scene->heading()->parseFrom(heading);
        scene->elementAt(0)->setText(QStringLiteral("Action in ") + heading);
        scene->appendElement(QStringLiteral("MAYA"), SceneElement::Character);
        scene->appendElement(QStringLiteral("Lines of ") + heading, SceneElement::Dialogue);
    }
    processEvents();
}

// The plain header of a saved document file.
inline QJsonObject headerOf(const QString &path)
{
    return QJsonDocument::fromJson(
        DocumentTesting::archiveEntry(path, QStringLiteral("_header.json")))
        .object();
}

// A ZIP document file whose plain header is json.
inline bool writeDocumentFile(const QString &path, const QJsonObject &json)
{
    return DocumentTesting::writeArchive(path,
        { { QStringLiteral("_header.json"), QJsonDocument(json).toJson() } });
}

} // namespace DocumentFileTesting
