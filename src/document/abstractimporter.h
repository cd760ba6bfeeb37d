#pragma once

#include "document/abstractdeviceio.h"
#include "model/screenplay/sceneelement.h"
#include "model/screenplay/screenplaybudget.h"

#include <QByteArray>
#include <QSet>
#include <QString>

class QIODevice;
class Scene;

// The base of every importer. An importer is made for one read: the document
// sets its document and file name and calls read, which replaces the whole
// document by the file's contents, and the importer is deleted afterwards.
// The class info "Format" and "NameFilters" name the format and its file
// dialog filter.
class AbstractImporter : public AbstractDeviceIO
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

public:
    explicit AbstractImporter(QObject *parent = nullptr);
    ~AbstractImporter() override;

    Q_PROPERTY(QString format READ format CONSTANT)
    QString format() const;

    Q_PROPERTY(QString nameFilters READ nameFilters CONSTANT)
    QString nameFilters() const;

    // The largest import: its file in bytes and its paragraphs, what a screenplay may hold.
    static constexpr qint64 maximumFileSize = ScreenplayBudget::maximumTextSize;
    static constexpr qsizetype maximumParagraphCount = ScreenplayBudget::maximumParagraphCount;

    enum class ReadOutcome { Read, TooLarge, Failed };
    // Reads the device from its position to its end into bytes, but never more than limit + 1
    // bytes: a source that gives more than limit is TooLarge whatever size it claims (a file of
    // /proc tells 0 and never ends). The claimed size only sizes the buffer.
    static ReadOutcome readAtMost(QIODevice *device, qint64 limit, QByteArray &bytes);

    // Whether the file's suffix belongs to this importer.
    virtual bool canImport(const QString &fileName) const = 0;

    // Opens the file and reads and checks it before anything of the document
    // changes: a missing, unreadable or malformed file, one that is not a
    // regular file once opened (a pipe, a device, a folder) or one that gives
    // more than maximumFileSize bytes or maximumParagraphCount paragraphs leaves
    // the document as it was and reports why. Then
    // empties the document and builds it anew, with undo recording off,
    // synopses inferred, the first screenplay element current and every undo
    // stack cleared. The importer is handed to the garbage collector whatever
    // the outcome.
    Q_INVOKABLE bool read();

    // Whether the clipboard holds text this importer can read into a
    // screenplay, and the import of it; formats that cannot import from the
    // clipboard keep these defaults (false, and a failure saying so).
    virtual bool canImportFromClipboard() const;
    virtual bool importFromClipboard();

protected:
    // An importer reads the file it is given, whatever the name.
    bool createsFile() const override { return false; }

    // The bytes of the device from its start. read() hands the importer a buffer over the
    // file's bytes, which this gives without a copy; any other device is read with readAtMost
    // and comes back empty when it holds more than maximumFileSize bytes.
    static QByteArray deviceBytes(QIODevice *device);

    // Reads and checks the open device; what it parses may be kept for
    // doImport. A failure sets the error message and leaves the document
    // untouched. The base accepts every device.
    virtual bool prepareImport(QIODevice *device);
    // How many paragraphs the prepared import makes (0 when not known); more than
    // maximumParagraphCount is refused before the document changes.
    virtual qsizetype preparedParagraphCount() const;
    // The text (bytes of UTF-8) and paragraphs of the largest scene the prepared import makes
    // (none when not known); a scene past what one may hold (ScreenplayBudget) is refused
    // before the document changes.
    virtual ScreenplayBudget::Usage preparedLargestScene() const;
    // The message refusing an import whose largest scene is too large; empty when it fits.
    static QString sceneTooLargeMessage(const QString &source, ScreenplayBudget::Usage scene);

    // Builds the document's contents, with the document already emptied and
    // undo recording off. Called from read after prepareImport succeeded;
    // the device is open for reading at its start.
    virtual bool doImport(QIODevice *device) = 0;

    // Removes everything from the document: a reset, then every remaining
    // screenplay element and index card.
    void clearDocument();

public:
    // What clearDocument does, for any document.
    static void clearDocument(QueldaDocument *document);

protected:
    // What every import ends with: synopses inferred (when asked), every
    // scene recording its edits for undo and the first screenplay element
    // current.
    void completeImport(bool inferSynopses);

    // Appends a new index card, scene and screenplay element; an empty
    // heading disables the scene heading, another one is parsed into it and
    // gives the synopsis "Scene number #n at location".
    Scene *createScene(const QString &heading);
    // The same, with sceneId as the new scene's id when it is not empty and no
    // scene of the structure has it yet (the id is fixed once read, so it is
    // given before anything reads it).
    Scene *createScene(const QString &heading, const QString &sceneId);
    // Appends a paragraph; null for a null scene, a heading type or an empty
    // text.
    SceneElement *addSceneElement(Scene *scene, SceneElement::Type type, const QString &text);
    // The paragraph type of a code in the order heading, action, character, dialogue,
    // parenthetical, shot, transition (0 to 6); Action for any other code.
    static SceneElement::Type sceneElementTypeOfCode(int typeCode);
    // Widens the canvas to hold nrBlocks cards, when it is narrower.
    void configureCanvas(int nrBlocks);

    // Progress over count items, advanced once per item. The report moves
    // (and the user interface is served) once per hundredth of the items, not
    // per item: deferred work that costs the whole script would otherwise run
    // after every paragraph.
    void startProgress(int count);
    void advanceProgress();

private:
    // The ids given to scenes of this import; the document was emptied
    // before, so no other scene can hold one of them.
    QSet<QString> m_sceneIds;
    int m_itemsPerTick = 1;
    int m_itemsSinceTick = 0;
};

// Switches undo recording off for its lifetime and clears every undo stack
// when it ends, so nothing of an import can be undone.
class ImportUndoBlocker
{
public:
    ImportUndoBlocker();
    ~ImportUndoBlocker();
    ImportUndoBlocker(const ImportUndoBlocker &) = delete;
    ImportUndoBlocker &operator=(const ImportUndoBlocker &) = delete;
};
