/*
 * Gives export tests a scripted way to fill the shared document, run an exporter on it and inspect
 * the output. A test typically empties the document, appends scenes and breaks in the order they
 * should print, then exports to a path and gets the bytes back, which can be parsed as XML.
 * Everything works on the one QueldaDocument instance, so content stays from one test to the next
 * until the document is reset.
 */
#pragma once

#include "core/errorreport.h"
#include "document/queldadocument.h"
#include "document/abstractexporter.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneelement.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"
#include "model/structure/structure.h"
#include "model/structure/structureelement.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDomDocument>
#include <QFile>
#include <QTextCharFormat>
#include <QTextLayout>

#include <optional>

// Builds screenplays in the document and runs exporters for the export tests.
namespace ExportTesting {

inline QueldaDocument *document()
{
    return QueldaDocument::instance();
}

inline Screenplay *screenplay()
{
    return document()->screenplay();
}

// Deferred deletes are sent explicitly because processEvents() does not carry out those posted at
// the same event loop level.
inline void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// A reset document holding no scene at all (a reset leaves one first scene).
inline void resetDocument()
{
    document()->reset();
    Screenplay *screenplay = document()->screenplay();
    // Index 0 is removed until the count reaches zero, so no index goes stale as the list shrinks.
    // Entries go while the cards holding their scenes are still on the structure.
    while (screenplay->elementCount() > 0)
        screenplay->removeElement(screenplay->elementAt(0));
    Structure *structure = document()->structure();
    while (structure->elementCount() > 0)
        structure->removeElement(structure->elementAt(0));
    settle();
}

struct Para
{
    SceneElement::Type type;
    QString text;
};

// A new card and scene on the structure, heading "INT. <location> - <moment>".
inline Scene *newScene(const QString &location, const QList<Para> &paragraphs = {},
    const QString &moment = QStringLiteral("NIGHT"))
{
    Structure *structure = document()->structure();
    auto *card = new StructureElement(structure);
    card->setScene(new Scene(card));
    structure->addElement(card);
    Scene *scene = card->scene();
    scene->heading()->setEnabled(true);
    scene->heading()->setLocationType(QStringLiteral("INT"));
    scene->heading()->setLocation(location);
    scene->heading()->setMoment(moment);
    for (const Para &paragraph : paragraphs)
        scene->appendElement(paragraph.text, paragraph.type);
    // The scene is on the structure only; it joins the screenplay when addScene() passes it on.
    return scene;
}

inline ScreenplayElement *addScene(const QString &location, const QList<Para> &paragraphs = {},
    const QString &moment = QStringLiteral("NIGHT"))
{
    screenplay()->addScene(newScene(location, paragraphs, moment));
    // Relies on the new scene being appended: with two entries before the call, this returns index
    // 2.
    return screenplay()->elementAt(screenplay()->elementCount() - 1);
}

inline void addBreak(Screenplay::BreakType type)
{
    screenplay()->addBreakElement(type);
}

// The end is exclusive: start 4 and length 3 format characters 4, 5 and 6.
inline QTextLayout::FormatRange formatRange(int start, int length, const QTextCharFormat &format)
{
    QTextLayout::FormatRange range;
    range.start = start;
    range.length = length;
    range.format = format;
    return range;
}

inline QTextCharFormat boldFormat()
{
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    return format;
}

inline QTextCharFormat italicFormat()
{
    QTextCharFormat format;
    format.setFontItalic(true);
    return format;
}

// An unreadable file and an empty one both give an empty array.
inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// Searches direct children only, so a report belonging to a nested object is not taken for this
// one's. Without a report the result is a null string.
inline QString errorOf(const QObject *object)
{
    const auto *report = object->findChild<ErrorReport *>(QString(), Qt::FindDirectChildrenOnly);
    return report != nullptr ? report->errorMessage() : QString();
}

// Writes the document through the exporter, a new one when null, into the file at path. The
// bytes written; none, with the exporter's error logged, when the write fails.
template<typename Exporter>
std::optional<QByteArray> exportToFile(Exporter *exporter, const QString &path)
{
    if (exporter == nullptr)
        exporter = new Exporter;
    exporter->setDocument(document());
    exporter->setFileName(path);
    // Document and file name must be set before this call. A failed write gives nullopt, which
    // keeps it distinct from an export that wrote zero bytes.
    if (!exporter->write()) {
        qWarning() << errorOf(exporter);
        return std::nullopt;
    }
    return readFile(path);
}

// Parses an exported XML file; a null document when it does not parse.
inline QDomDocument parseXml(const QByteArray &bytes)
{
    QDomDocument doc;
    if (!doc.setContent(bytes))
        return QDomDocument();
    return doc;
}

// Looks one level down, in document order, skipping text and comments. Children a, b, a with
// tagName "a" give two elements; without a tagName, all three.
inline QList<QDomElement> childElements(const QDomElement &parent, const QString &tagName = {})
{
    QList<QDomElement> result;
    for (QDomElement child = parent.firstChildElement(tagName); !child.isNull();
         child = child.nextSiblingElement(tagName))
        result.append(child);
    return result;
}

} // namespace ExportTesting
