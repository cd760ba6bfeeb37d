#pragma once

#include "core/aggregation.h"
#include "core/errorreport.h"
#include "document/queldadocument.h"
#include "document/abstractimporter.h"
#include "interchange/fountainelement.h"
#include "interchange/fountainemphasis.h"
#include "interchange/printedparagraph.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/scenedualdialogue.h"
#include "model/screenplay/sceneelement.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"
#include "model/structure/structure.h"
#include "model/structure/structureelement.h"

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QMetaEnum>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

namespace InterchangeTesting {

inline QString elementTypeName(Fountain::Element::Type type)
{
    static const QStringList names
        = { "Null", "Unclassified", "Heading", "Action", "Character", "Dialogue", "Parenthetical",
              "Lyrics", "Shot", "Transition", "PageBreak", "Blank", "Section", "Synopsis" };
    return names.value(int(type), QStringLiteral("?"));
}

// One line per element: "Type:text" and its extras.
inline QString digest(const Fountain::Element &e)
{
    QString ret = elementTypeName(e.type) + QLatin1Char(':') + e.text;
    if (!e.sceneNumber.isEmpty())
        ret += QStringLiteral(" #") + e.sceneNumber;
    if (e.isCentered)
        ret += QStringLiteral(" [centred]");
    if (e.isDualDialogue)
        ret += QStringLiteral(" [dual]");
    if (e.sectionDepth > 0)
        ret += QStringLiteral(" [depth %1]").arg(e.sectionDepth);
    for (const QString &note : e.notes)
        ret += QStringLiteral(" [note ") + note + QLatin1Char(']');
    return ret;
}

inline QStringList digest(const Fountain::Body &body)
{
    QStringList ret;
    for (const Fountain::Element &e : body)
        ret.append(digest(e));
    return ret;
}

inline QStringList digest(const Fountain::TitlePage &titlePage)
{
    QStringList ret;
    for (const auto &pair : titlePage)
        ret.append(pair.first + QLatin1Char('=') + pair.second);
    return ret;
}

inline QString paragraphTypeName(SceneElement::Type type)
{
    return QString::fromLatin1(QMetaEnum::fromType<SceneElement::Type>().valueToKey(type));
}

// The paragraph's text with its bold, italic, underline and strike-out runs
// written as emphasis markers, so that a comparison shows formats too.
inline QString markedText(const SceneElement *paragraph)
{
    QString ret;
    Fountain::emphasisMarkup(paragraph->text(), paragraph->textFormats(), ret);
    return ret;
}

// The paragraph's printed text with its emphasis written as markers on it.
inline QString printedMarkedText(const SceneElement *paragraph)
{
    const PrintedParagraph printed(paragraph);
    QString ret;
    Fountain::emphasisMarkup(printed.text(), printed.formats(), ret);
    return ret;
}

// The document's screenplay, one line per entry and per paragraph:
// "Scene:heading #number [omitted]", "Break:Act:subtitle", then
// "  Type:marked text [centred] [dual left|right]".
inline QStringList documentDigest(QueldaDocument *doc = QueldaDocument::instance())
{
    QStringList ret;
    Screenplay *screenplay = doc->screenplay();
    for (int row = 0; row < screenplay->elementCount(); ++row) {
        ScreenplayElement *entry = screenplay->elementAt(row);
        Scene *scene = entry->scene();
        if (scene == nullptr) {
            ret.append(
                QStringLiteral("Break:%1:%2").arg(entry->breakType()).arg(entry->breakSubtitle()));
            continue;
        }
        QString line = QStringLiteral("Scene:")
            + (scene->heading()->isEnabled() ? scene->heading()->text() : QStringLiteral("-"));
        if (!entry->userSceneNumber().isEmpty())
            line += QStringLiteral(" #") + entry->userSceneNumber();
        if (entry->isOmitted())
            line += QStringLiteral(" [omitted]");
        ret.append(line);
        for (int i = 0; i < scene->elementCount(); ++i) {
            SceneElement *paragraph = scene->elementAt(i);
            QString p = QStringLiteral("  ") + paragraphTypeName(paragraph->type())
                + QLatin1Char(':') + markedText(paragraph);
            if (paragraph->alignment() & Qt::AlignHCenter)
                p += QStringLiteral(" [centred]");
            if (SceneDualDialogue *dd = scene->findDualDialogue(paragraph))
                p += dd->rightElements().contains(paragraph) ? QStringLiteral(" [dual right]")
                                                             : QStringLiteral(" [dual left]");
            ret.append(p);
        }
    }
    return ret;
}

// Counts of the document: scenes (entries with a scene) and paragraphs by
// type name.
inline QMap<QString, int> paragraphCounts(QueldaDocument *doc = QueldaDocument::instance())
{
    QMap<QString, int> counts;
    Screenplay *screenplay = doc->screenplay();
    for (int row = 0; row < screenplay->elementCount(); ++row) {
        Scene *scene = screenplay->elementAt(row)->scene();
        if (scene == nullptr)
            continue;
        counts[QStringLiteral("Scene")] += 1;
        for (int i = 0; i < scene->elementCount(); ++i)
            counts[paragraphTypeName(scene->elementAt(i)->type())] += 1;
    }
    return counts;
}

struct ImportResult
{
    bool success = false;
    QString errorMessage;
};

// Imports fileName into the document through a new importer of format.
inline ImportResult importFile(const QString &format, const QString &fileName)
{
    ImportResult result;
    AbstractImporter *importer = QueldaDocument::instance()->createImporter(format);
    if (importer == nullptr)
        return result;
    importer->setFileName(fileName);
    result.success = importer->read();
    result.errorMessage = Aggregation::errorReport(importer)->errorMessage();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}

// Writes bytes to a file named name in dir and returns its path.
inline QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

// Empties the document as an import does.
inline void clearDocument()
{
    AbstractImporter::clearDocument(QueldaDocument::instance());
}

// Appends a scene to the document: heading (empty disables it), then one
// paragraph per "Type:text" line (Action, Character, Dialogue,
// Parenthetical, Shot, Transition).
inline ScreenplayElement *addScene(const QString &heading, const QStringList &paragraphs)
{
    QueldaDocument *doc = QueldaDocument::instance();
    Structure *structure = doc->structure();
    auto *card = new StructureElement(structure);
    auto *scene = new Scene(card);
    card->setScene(scene);
    structure->addElement(card);
    scene->heading()->setEnabled(!heading.isEmpty());
    scene->heading()->parseFrom(heading);
    const QMetaEnum types = QMetaEnum::fromType<SceneElement::Type>();
    for (const QString &line : paragraphs) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        const int type = types.keyToValue(line.left(colon).toLatin1().constData());
        scene->appendElement(line.mid(colon + 1), type);
    }
    Screenplay *screenplay = doc->screenplay();
    screenplay->addScene(scene);
    return screenplay->elementAt(screenplay->elementCount() - 1);
}

// A document with one scene "INT. KEEP - DAY" and one action "Keep me.", to
// show that a failed import leaves the document alone.
inline void buildKnownDocument()
{
    clearDocument();
    addScene(QStringLiteral("INT. KEEP - DAY"), { QStringLiteral("Action:Keep me.") });
    QueldaDocument::instance()->screenplay()->setTitle(QStringLiteral("Kept"));
}

inline QStringList knownDocumentDigest()
{
    return { QStringLiteral("Scene:INT. KEEP - DAY"), QStringLiteral("  Action:Keep me.") };
}

// Elements nested depth levels deep.
inline QByteArray nestedElements(int depth)
{
    return QByteArray("<x>").repeated(depth) + QByteArray("</x>").repeated(depth);
}

// Checks an import of a file holding the action "Kept." and nesting of
// some depth over the known document: a legal file replaces it, a refused
// one says why and leaves it alone.
inline void verifyNestedImport(const ImportResult &result, bool imports)
{
    QCOMPARE(result.success, imports);
    if (imports) {
        QCOMPARE(documentDigest(), QStringList({ "Scene:-", "  Action:Kept." }));
        return;
    }
    QCOMPARE(result.errorMessage.left(13), QStringLiteral("Parse Error: "));
    QVERIFY2(result.errorMessage.contains(QLatin1String("nest deeper than 1000 levels")),
        qPrintable(result.errorMessage));
    QCOMPARE(documentDigest(), knownDocumentDigest());
}

} // namespace InterchangeTesting
