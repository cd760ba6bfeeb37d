#pragma once

#include "../model/modeltesting.h"
#include "../qmltesting.h"

#include "editing/scenedocumentbinder.h"
#include "formatting/screenplayformat.h"
#include "model/screenplay/scenedualdialogue.h"

#include <QQmlEngine>
#include <QQuickTextDocument>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

#include <memory>

namespace BinderTesting {

using ModelTesting::processEvents;

// One paragraph of a scene to build: type and text.
struct Paragraph
{
    SceneElement::Type type;
    QString text;
};

// A binder over the document of a QML TextEdit (made without a window), bound to a scene
// on an index card of the document's structure, with the display format of a fresh
// ScreenplayFormat and an active undo stack.
class BinderHarness
{
public:
    BinderHarness()
    {
        ModelTesting::emptyDocument();
        m_edit = QmlTesting::create(
            m_engine, QByteArrayLiteral("import QtQuick\nTextEdit { width: 600; wrapMode: TextEdit.Wrap }"));
        if (m_edit == nullptr)
            qFatal("The TextEdit of the binder tests does not build.");
        textDocument = m_edit->property("textDocument").value<QQuickTextDocument *>();
        doc = textDocument->textDocument();
        format = std::make_unique<ScreenplayFormat>();
        scene = ModelTesting::sceneInDocument();
        binder = std::make_unique<SceneDocumentBinder>();
    }

    ~BinderHarness()
    {
        binder.reset();
        m_edit.reset();
    }

    void addParagraphs(const QList<Paragraph> &paragraphs)
    {
        const bool undoWasOn = scene->isUndoRedoEnabled();
        scene->setUndoRedoEnabled(false);
        for (const Paragraph &paragraph : paragraphs)
            scene->appendElement(paragraph.text, paragraph.type);
        scene->setUndoRedoEnabled(undoWasOn);
        undoStack->clear();
    }

    // Adds the paragraphs, pairs the run whose cue is leftCue with the next one and binds
    // with the pair shown one below the other, as an editor with the focus shows it; the
    // pair, null when it cannot be made.
    SceneDualDialogue *bindWithDualDialogue(const QList<Paragraph> &paragraphs, int leftCue)
    {
        addParagraphs(paragraphs);
        SceneDualDialogue *dd = scene->createDualDialogue(scene->elementAt(leftCue));
        binder->setRenderDualDialogues(false);
        bind();
        return dd;
    }

    // Binds everything and builds the document at once.
    void bind()
    {
        binder->setScreenplayFormat(format.get());
        binder->setScene(scene);
        binder->setTextDocument(textDocument);
        binder->componentComplete();
        processEvents();
    }

    QStringList blockTexts() const
    {
        QStringList texts;
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
            texts.append(block.text());
        return texts;
    }

    // The text as the text item holds it, which follows what the document announces.
    QString shownText() const { return m_edit->property("text").toString(); }

    QList<int> userStates() const
    {
        QList<int> states;
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
            states.append(block.userState());
        return states;
    }

    QStringList paragraphTexts() const
    {
        QStringList texts;
        for (int i = 0; i < scene->elementCount(); ++i)
            texts.append(scene->elementAt(i)->text());
        return texts;
    }

    QList<int> paragraphTypes() const
    {
        QList<int> types;
        for (int i = 0; i < scene->elementCount(); ++i)
            types.append(scene->elementAt(i)->type());
        return types;
    }

    // Types text at position the way an editor does: one character at a time, the cursor
    // following each one.
    void type(int position, const QString &text)
    {
        QTextCursor cursor(doc);
        cursor.setPosition(position);
        for (const QChar ch : text) {
            if (ch == u'\n')
                cursor.insertBlock();
            else
                cursor.insertText(QString(ch));
            binder->setCursorPosition(cursor.position());
        }
    }

    void select(int from, int to)
    {
        binder->setSelectionStartPosition(from);
        binder->setSelectionEndPosition(to);
    }

    // The document position of an offset in a paragraph's block.
    int positionIn(int paragraph, int offset) const { return blockOf(paragraph).position() + offset; }

    QTextBlock blockOf(int paragraph) const
    {
        int row = 0;
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
            if (block.userState() == 2)
                continue;
            if (row++ == paragraph)
                return block;
        }
        return QTextBlock();
    }

    ModelTesting::ActiveUndoStack undoStack;
    QQuickTextDocument *textDocument = nullptr;
    QTextDocument *doc = nullptr;
    std::unique_ptr<ScreenplayFormat> format;
    Scene *scene = nullptr;
    std::unique_ptr<SceneDocumentBinder> binder;

private:
    QQmlEngine m_engine;
    std::unique_ptr<QObject> m_edit;
};

} // namespace BinderTesting
