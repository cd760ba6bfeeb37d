// Times a paste into the scene editor's document: plain text of growing sizes, and a
// screenplay's script body repeated to the size of a feature film, pasted as Fountain. Each
// paste goes into a scene of one paragraph and is undone (all its undo steps: one is the aim).
//
//   bench_paste [--sizes 32,128,512,2048] [--screenplay FILE.fountain] [--paste-only]
//       prints for each size in KB the paragraphs made, the paste and its undo with the
//       growth of the paste against the size before (four times the text should take
//       about four times as long); with --screenplay, the same for its body repeated to
//       146 KB.
//
// Times cover the deferred work that the paste or the undo leaves for the next turns of
// the event loop.

#include "benchenvironment.h"

#include "core/undostack.h"
#include "document/queldadocument.h"
#include "editing/scenedocumentbinder.h"
#include "formatting/screenplayformat.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"
#include "model/structure/structure.h"
#include "model/structure/structureelement.h"

#include <QClipboard>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickTextDocument>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

struct Figures
{
    int paragraphs = 0;
    double pasteMs = 0;
    double undoMs = 0;
    int undoSteps = 0;
};

// Pastes text into a new scene of the document, shown by a QML TextEdit without a window.
bool measure(QQmlEngine &engine, const QString &text, bool undo, Figures *figures)
{
    QueldaDocument *document = QueldaDocument::instance();
    document->reset();
    settle();

    auto *data = new QMimeData;
    data->setText(text);
    QGuiApplication::clipboard()->setMimeData(data);

    QQmlComponent component(&engine);
    component.setData("import QtQuick\nTextEdit { width: 600; wrapMode: TextEdit.Wrap }", QUrl());
    const std::unique_ptr<QObject> edit(component.create());
    if (!edit) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return false;
    }
    auto *textDocument = edit->property("textDocument").value<QQuickTextDocument *>();

    UndoStack undoStack;
    undoStack.setActive(true);
    const QString first = QStringLiteral("Start.");
    Scene *scene = document->screenplay()->elementAt(0)->scene();
    scene->setUndoRedoEnabled(false);
    scene->appendElement(first, SceneElement::Action);
    scene->setUndoRedoEnabled(true);
    undoStack.clear();

    ScreenplayFormat format;
    SceneDocumentBinder binder;
    binder.setScreenplayFormat(&format);
    binder.setScene(scene);
    binder.setTextDocument(textDocument);
    binder.componentComplete();
    settle();

    QElapsedTimer timer;
    timer.start();
    const int position = binder.paste(int(first.size()));
    settle();
    figures->pasteMs = double(timer.nsecsElapsed()) / 1e6;
    figures->paragraphs = scene->elementCount();
    figures->undoSteps = int(undoStack.count());
    if (position < 0) {
        std::fprintf(stderr, "nothing was pasted\n");
        return false;
    }

    if (!undo)
        return true;
    timer.restart();
    undoStack.setIndex(0);
    settle();
    figures->undoMs = double(timer.nsecsElapsed()) / 1e6;
    return true;
}

QString plainText(int kilobytes)
{
    QString text;
    for (int i = 0; text.size() < kilobytes * 1024; ++i)
        text += QStringLiteral("line %1 of a long text, pasted whole.\n\n").arg(i);
    return text;
}

// The script body of a Fountain file, repeated to about the size given.
QString screenplayText(const QString &fileName, int kilobytes)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QString script = QString::fromUtf8(file.readAll());
    script.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QString body = script.mid(script.indexOf(QStringLiteral("\n\n")) + 2) + u'\n';
    if (body.trimmed().isEmpty())
        return QString();
    return body.repeated(qMax(1, qRound(kilobytes * 1024.0 / double(body.size()))));
}

void print(const QString &what, const Figures &figures, double lastPaste)
{
    std::printf("%-20s %7d paragraphs: paste %9.1f ms (growth %5.2f), %d undo steps taken "
                "in %8.1f ms\n",
        qPrintable(what), figures.paragraphs, figures.pasteMs,
        lastPaste > 0 ? figures.pasteMs / lastPaste : 0.0, figures.undoSteps, figures.undoMs);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    const QTemporaryDir home;
    prepareBenchEnvironment(home);
    QGuiApplication app(argc, argv);
    nameAsTheProgram();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times pastes into the scene editor."));
    parser.addHelpOption();
    const QCommandLineOption sizesOption(QStringLiteral("sizes"),
        QStringLiteral("Sizes of plain text in KB, separated by commas (default 32,128,512,2048)."),
        QStringLiteral("KB,..."), QStringLiteral("32,128,512,2048"));
    const QCommandLineOption screenplayOption(QStringLiteral("screenplay"),
        QStringLiteral("A Fountain file whose body, repeated to 146 KB, is pasted too."),
        QStringLiteral("FILE"));
    const QCommandLineOption pasteOnlyOption(QStringLiteral("paste-only"),
        QStringLiteral("Leaves the undo out (a build that makes one undo step per paragraph "
                       "takes minutes to undo them one by one)."));
    parser.addOption(sizesOption);
    parser.addOption(screenplayOption);
    parser.addOption(pasteOnlyOption);
    parser.process(app);

    QueldaDocument::instance()->setAutoSave(false);
    QQmlEngine engine;
    const bool undo = !parser.isSet(pasteOnlyOption);

    double lastPaste = 0;
    const QStringList sizes = parser.value(sizesOption).split(u',', Qt::SkipEmptyParts);
    for (const QString &size : sizes) {
        const int kilobytes = size.toInt();
        if (kilobytes <= 0)
            continue;
        Figures figures;
        if (!measure(engine, plainText(kilobytes), undo, &figures))
            return 1;
        print(QStringLiteral("%1 KB of text").arg(kilobytes), figures, lastPaste);
        lastPaste = figures.pasteMs;
    }

    if (parser.isSet(screenplayOption)) {
        const QString text = screenplayText(parser.value(screenplayOption), 146);
        if (text.isEmpty()) {
            std::fprintf(stderr, "%s cannot be read\n", qPrintable(parser.value(screenplayOption)));
            return 1;
        }
        Figures figures;
        if (!measure(engine, text, undo, &figures))
            return 1;
        print(QStringLiteral("%1 KB of Fountain").arg(text.size() / 1024), figures, 0);
    }
    return 0;
}
