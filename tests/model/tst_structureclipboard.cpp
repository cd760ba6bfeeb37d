/*
 * Puts cards and annotations through the system clipboard and checks what copying writes, what
 * pasting accepts, where the pasted item lands and how undo treats it. Nearly all cases work on
 * the structure of the one shared document, so init empties it, makes it writable and clears the
 * clipboard before each case. A case then builds an item, copies it or fills the clipboard by
 * hand, pastes, and compares counts, places and files. Undo cases set up a stack before they build
 * anything and clear it once the setup is done.
 */
#include <QtTest>

#include "modeltesting.h"

#include "core/documentfilesystem.h"
#include "model/notebook/attachment.h"
#include "model/notebook/attachments.h"
#include "model/notebook/notes.h"
#include "model/screenplay/sceneheading.h"
#include "model/structure/annotation.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QMimeData>
#include <QTemporaryDir>

using namespace ModelTesting;

namespace {

// Data that is missing under this type or does not parse gives an empty object, so the key checks
// that follow fail instead of crashing.
QJsonObject clipboardRoot()
{
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    return QJsonDocument::fromJson(mime->data(Structure::clipboardMimeType())).object();
}

// The clipboard takes ownership of the object. Callers allocate it with new and must not delete or
// refill it afterwards, which is why each entry gets its own QMimeData.
void putOnClipboard(QMimeData *mime)
{
    QGuiApplication::clipboard()->setMimeData(mime);
}

// Saves a small picture to disk and hands it to the annotation, returning the name under which
// addImage stored it. The format is used both as file suffix and as the writer's format. An empty
// result means the picture could not be written, and the caller has to check for it.
QString storeImage(Annotation *annotation, const char *format, const QString &dir)
{
    QImage image(120, 80, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 30, 128));
    const QString path = dir + QStringLiteral("/picture.") + QString::fromLatin1(format);
    if (!image.save(path, format))
        return QString();
    return annotation->addImage(path);
}

} // namespace

class tst_StructureClipboard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void copiedCardPastesTwiceFurtherOn();
    void cardPastesAtPosition();
    void pastedCardOwnsItsAttachmentFiles();
    void entryOfAnotherVersionIsRefused();
    void readOnlyDocumentPastesNothing();
    void imageAnnotationKeepsItsBytes_data();
    void imageAnnotationKeepsItsBytes();
    void outsideContentBecomesAnnotation_data();
    void outsideContentBecomesAnnotation();
    void imageWinsOverText();
    void pastedAnnotationFindsFreePlace();
    void pasteIsOneUndoStep_data();
    void pasteIsOneUndoStep();
    void undoingPasteKeepsTheCurrentCard_data();
    void undoingPasteKeepsTheCurrentCard();
};

void tst_StructureClipboard::initTestCase()
{
    // Name and version become part of each copied entry, as "Quelda-1.0.0", and decide whether it
    // may be pasted. They have to be set before the first copy.
    QCoreApplication::setApplicationName(QStringLiteral("Quelda"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));
}

void tst_StructureClipboard::init()
{
    emptyDocument();
    // A read-only test that fails halfway returns before it resets this flag, so it is lifted here
    // for the next case.
    QueldaDocument::instance()->setReadOnly(false);
    QGuiApplication::clipboard()->clear();
}

void tst_StructureClipboard::copiedCardPastesTwiceFurtherOn()
{
    Structure *structure = QueldaDocument::instance()->structure();
    auto *card = new StructureElement(structure);
    card->setScene(new Scene(card));
    card->scene()->heading()->parseFrom(QStringLiteral("INT. HALL - DAY"));
    card->setPosition(QPointF(1000, 2000));
    structure->addElement(card);

    // The spy starts after the card is added and before the copy, so the single signal expected
    // below belongs to the copy alone.
    QSignalSpy canPaste(structure, &Structure::canPasteChanged);
    structure->copy(card);
    QVERIFY(structure->canPaste());
    QCOMPARE(canPaste.count(), 1);

    const QJsonObject root = clipboardRoot();
    QCOMPARE(root.value(QStringLiteral("class")).toString(), QStringLiteral("StructureElement"));
    QCOMPARE(root.value(QStringLiteral("app")).toString(), QStringLiteral("Quelda-1.0.0"));
    QCOMPARE(root.value(QStringLiteral("source")).toString(), QStringLiteral("Structure"));
    // The entry leaves out the scene's id. Otherwise the pasted scene would carry the same id as
    // the original, which the comparison of ids further down rules out.
    QVERIFY(!root.value(QStringLiteral("data"))[QStringLiteral("scene")].toObject().contains(
        QStringLiteral("id")));
    // The same copy also offers plain text, so programs that do not know the private type can
    // still paste the heading.
    QVERIFY(QGuiApplication::clipboard()->text().contains(QStringLiteral("INT. HALL - DAY")));

    // Neither paste names a usable place, since a point of (0, 0) counts as none given. Each lands
    // 50 further right and down than the one before: from (1000, 2000) to (1050, 2050), then to
    // (1100, 2100).
    structure->paste();
    structure->paste(QPointF(0, 0));
    QCOMPARE(structure->elementCount(), 3);
    QCOMPARE(structure->elementAt(1)->position(), QPointF(1050, 2050));
    QCOMPARE(structure->elementAt(2)->position(), QPointF(1100, 2100));
    // The card pasted last becomes the current one.
    QCOMPARE(structure->currentElementIndex(), 2);
    QVERIFY(structure->elementAt(1)->scene()->id() != card->scene()->id());
    QCOMPARE(structure->elementAt(2)->scene()->heading()->location(), QStringLiteral("HALL"));
}

void tst_StructureClipboard::cardPastesAtPosition()
{
    Structure *structure = QueldaDocument::instance()->structure();
    auto *card = new StructureElement(structure);
    card->setScene(new Scene(card));
    structure->addElement(card);
    structure->copy(card);
    // Any card's place is its top left corner, so the given point is used unchanged. Annotations
    // differ: they are centred on the point.
    structure->paste(QPointF(300, 400));
    QCOMPARE(structure->elementAt(1)->position(), QPointF(300, 400));
}

void tst_StructureClipboard::pastedCardOwnsItsAttachmentFiles()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("plan.txt"));
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("floor plan");
    // Closing writes the buffered text to disk. Without it the attachment could be taken from a
    // file that is still empty.
    file.close();

    Structure *structure = QueldaDocument::instance()->structure();
    auto *card = new StructureElement(structure);
    card->setScene(new Scene(card));
    structure->addElement(card);
    Attachment *original = card->scene()->attachments()->includeAttachment(source);
    QVERIFY(original != nullptr);

    structure->copy(card);
    structure->paste();
    QCOMPARE(structure->elementCount(), 2);
    Attachments *pasted = structure->elementAt(1)->scene()->attachments();
    QCOMPARE(pasted->attachmentCount(), 1);
    const QString copyPath = pasted->attachmentAt(0)->filePath();
    QVERIFY(!copyPath.isEmpty());
    // The paste has to make its own copy of the file. If both cards named the same path, removing
    // one attachment would take the file from the other.
    QVERIFY(copyPath != original->filePath());

    // Removing the copy's attachment leaves the original's file alone.
    DocumentFileSystem *files = QueldaDocument::instance()->fileSystem();
    pasted->removeAttachment(pasted->attachmentAt(0));
    // Lets work that the removal may have put off run now, so that a late deletion cannot slip
    // past the checks below.
    processEvents();
    QVERIFY(files->contains(original->filePath()));
    QCOMPARE(files->read(original->filePath()), QByteArray("floor plan"));
}

void tst_StructureClipboard::entryOfAnotherVersionIsRefused()
{
    Structure *structure = QueldaDocument::instance()->structure();
    auto *card = new StructureElement(structure);
    card->setScene(new Scene(card));
    structure->addElement(card);
    structure->copy(card);

    QJsonObject root = clipboardRoot();
    // Insert replaces the existing value. Everything else in the entry stays as copy wrote it, so
    // only the version can be the reason for the refusal.
    root.insert(QStringLiteral("app"), QStringLiteral("Quelda-0.9.0"));
    auto *mime = new QMimeData;
    mime->setData(Structure::clipboardMimeType(), QJsonDocument(root).toJson());
    putOnClipboard(mime);
    QVERIFY(!structure->canPaste());
    QVERIFY(structure->fetchPasteDataFromClipboard().isEmpty());
    // A refused entry makes paste do nothing: the count stays at the one original card.
    structure->paste();
    QCOMPARE(structure->elementCount(), 1);

    // This entry has the right type but cannot be parsed, so having the type on the clipboard is
    // not enough for canPaste.
    auto *damaged = new QMimeData;
    damaged->setData(Structure::clipboardMimeType(), QByteArray("{ not json"));
    putOnClipboard(damaged);
    QVERIFY(!structure->canPaste());
}

void tst_StructureClipboard::readOnlyDocumentPastesNothing()
{
    Structure *structure = QueldaDocument::instance()->structure();
    auto *card = new StructureElement(structure);
    card->setScene(new Scene(card));
    structure->addElement(card);
    structure->copy(card);
    // Shows that the entry itself is good, so the empty result below comes from the read-only
    // state alone.
    QVERIFY(structure->canPaste());

    QueldaDocument::instance()->setReadOnly(true);
    QVERIFY(structure->fetchPasteDataFromClipboard().isEmpty());
    structure->paste();
    QCOMPARE(structure->elementCount(), 1);
    QueldaDocument::instance()->setReadOnly(false);
}

void tst_StructureClipboard::imageAnnotationKeepsItsBytes_data()
{
    // The format is a byte array because storeImage wants a C string. The fetched copy stays alive
    // through the test and keeps that pointer valid.
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("png") << QByteArray("png") << QStringLiteral(".png");
    QTest::newRow("jpeg") << QByteArray("jpg") << QStringLiteral(".jpg");
}

void tst_StructureClipboard::imageAnnotationKeepsItsBytes()
{
    QFETCH(QByteArray, format);
    QFETCH(QString, suffix);

    QTemporaryDir dir;
    Structure *structure = QueldaDocument::instance()->structure();
    Annotation *annotation = structure->createAnnotation(QStringLiteral("image"));
    const QString stored = storeImage(annotation, format.constData(), dir.path());
    QVERIFY(!stored.isEmpty());
    annotation->setAttribute(QStringLiteral("image"), stored);
    annotation->setGeometry(QRectF(100, 100, 120, 80));
    structure->addAnnotation(annotation);

    structure->copy(annotation);
    // The picture travels inside the entry as base64 text instead of as a stored name, so pasting
    // does not depend on the original's file.
    QVERIFY(clipboardRoot()[QStringLiteral("data")][QStringLiteral("attributes")]
                [QStringLiteral("image")].toString().startsWith(QStringLiteral("data://base64:")));
    structure->paste(QPointF(500, 500));
    QCOMPARE(structure->annotationCount(), 2);

    Annotation *pasted = structure->annotationAt(1);
    QCOMPARE(pasted->objectName(), QStringLiteral("ica"));
    // The annotation is centred on the given point: 500 - 120 / 2 = 440 and 500 - 80 / 2 = 460.
    QCOMPARE(pasted->geometry(), QRectF(440, 460, 120, 80));
    const QString copy = pasted->attributes().value(QStringLiteral("image")).toString();
    QVERIFY2(copy.startsWith(QStringLiteral("annotation/")) && copy.endsWith(suffix),
        qPrintable(copy));
    QVERIFY(copy != stored);
    DocumentFileSystem *files = QueldaDocument::instance()->fileSystem();
    // Comparing bytes rather than pixels shows that the picture was not decoded and saved again,
    // which for a JPEG would change its data.
    QCOMPARE(files->read(copy), files->read(stored));
    // No intermediate file under this name may stay behind in the document.
    QVERIFY(!files->contains(QStringLiteral("tmp") + suffix));
}

void tst_StructureClipboard::outsideContentBecomesAnnotation_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("type");

    QTest::newRow("web address") << "https://example.org/page" << "url";
    QTest::newRow("file url") << "file:///tmp/notes.txt" << "url";
    // Without a scheme the text is not taken for an address, even though it looks like a host
    // name.
    QTest::newRow("no scheme") << "example.org" << "text";
    // Quotes, a backslash and a line break all need escaping in JSON, so this row fails if the
    // text is put into the data unescaped.
    QTest::newRow("quotes and lines") << "She said \"go\\now\"\nand left." << "text";
}

void tst_StructureClipboard::outsideContentBecomesAnnotation()
{
    QFETCH(QString, text);
    QFETCH(QString, type);

    Structure *structure = QueldaDocument::instance()->structure();
    auto *mime = new QMimeData;
    mime->setText(text);
    putOnClipboard(mime);
    QString className;
    // The out parameter reports which kind of object the data describes. Outside content has no
    // class of its own and comes back as an annotation.
    const QJsonObject data = structure->fetchPasteDataFromClipboard(&className);
    QCOMPARE(className, QStringLiteral("Annotation"));
    QCOMPARE(data.value(QStringLiteral("type")).toString(), type);

    structure->paste();
    QCOMPARE(structure->annotationCount(), 1);
    Annotation *annotation = structure->annotationAt(0);
    QCOMPARE(annotation->type(), type);
    const QJsonObject attributes = annotation->attributes();
    if (type == QStringLiteral("url")) {
        QCOMPARE(attributes.value(QStringLiteral("url")).toString(), text);
        // An address gets a fixed size. Text below gets a fixed width only; its height depends on
        // the fonts of the machine, so the test merely asks that it is positive.
        QCOMPARE(annotation->geometry().size(), QSizeF(300, 350));
    } else {
        QCOMPARE(attributes.value(QStringLiteral("text")).toString(), text);
        QCOMPARE(attributes.value(QStringLiteral("fontSize")).toInt(), 24);
        QCOMPARE(annotation->geometry().width(), 400.0);
        QVERIFY(annotation->geometry().height() > 0);
    }
}

void tst_StructureClipboard::imageWinsOverText()
{
    Structure *structure = QueldaDocument::instance()->structure();
    QImage image(640, 320, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    auto *mime = new QMimeData;
    mime->setImageData(image);
    // On its own this text would become a url annotation, so the type checked below shows that the
    // picture is looked at first.
    mime->setText(QStringLiteral("https://example.org"));
    putOnClipboard(mime);

    structure->paste();
    QCOMPARE(structure->annotationCount(), 1);
    Annotation *annotation = structure->annotationAt(0);
    QCOMPARE(annotation->type(), QStringLiteral("image"));
    // The annotation is shown at half size with the ratio kept, while the stored picture keeps its
    // full 640 by 320.
    QCOMPARE(annotation->geometry().size(), QSizeF(320, 160));
    const QString name = annotation->attributes().value(QStringLiteral("image")).toString();
    QCOMPARE(annotation->estimateImageSize(name), QSizeF(640, 320));
}

void tst_StructureClipboard::pastedAnnotationFindsFreePlace()
{
    // A separate structure keeps the shared document's cards out of the calculation. The method
    // only returns a rectangle; nothing is added until the test does so itself.
    Structure structure(QueldaDocument::instance());
    // No cards: the cards' box is taken at (5000, 5000, 400, 400).
    QCOMPARE(structure.pasteGeometryForAnnotation(QRectF(0, 0, 100, 50)),
        QRectF(4850, 5000, 100, 50));

    // Takes the spot just returned. The next free one starts 10 below its lower edge: 5000 + 50 +
    // 10 = 5060.
    Annotation *first = structure.createAnnotation(QStringLiteral("oval"));
    first->setGeometry(QRectF(4850, 5000, 100, 50));
    structure.addAnnotation(first);
    // Left again, below the first one.
    QCOMPARE(structure.pasteGeometryForAnnotation(QRectF(0, 0, 100, 50)),
        QRectF(4850, 5060, 100, 50));
    // Too tall for the left side: below the cards.
    QCOMPARE(structure.pasteGeometryForAnnotation(QRectF(0, 0, 100, 380)),
        QRectF(5000, 5450, 100, 380));
}

void tst_StructureClipboard::pasteIsOneUndoStep_data()
{
    QTest::addColumn<QString>("copied");
    QTest::newRow("card") << "card";
    QTest::newRow("annotation") << "annotation";
    QTest::newRow("text from elsewhere") << "text";
}

// The paste is undone as a whole and alone: the change made before it stays until its own
// undo.
void tst_StructureClipboard::pasteIsOneUndoStep()
{
    QFETCH(QString, copied);

    // The stack has to be in place before the items are built and changed, since the test counts
    // the steps that land on it.
    ActiveUndoStack stack;
    Structure *structure = QueldaDocument::instance()->structure();
    auto *card = new StructureElement(structure);
    card->setScene(new Scene(card));
    card->scene()->heading()->parseFrom(QStringLiteral("EXT. HALL - NIGHT"));
    structure->addElement(card);
    Annotation *annotation = structure->createAnnotation(QStringLiteral("oval"));
    annotation->setGeometry(QRectF(100, 100, 120, 80));
    structure->addAnnotation(annotation);
    if (copied == QStringLiteral("card")) {
        structure->copy(card);
    } else if (copied == QStringLiteral("annotation")) {
        structure->copy(annotation);
    } else {
        auto *mime = new QMimeData;
        mime->setText(QStringLiteral("A thought."));
        putOnClipboard(mime);
    }
    // Drops whatever the setup recorded, so the heading change below is step one and the paste
    // step two.
    stack->clear();

    // Made after the copy, so the pasted card still reads HALL while the original reads GARDEN.
    card->scene()->heading()->setLocation(QStringLiteral("GARDEN"));
    QCOMPARE(stack->count(), 1);

    const auto counts = [structure] {
        return QPair<int, int>(structure->elementCount(), structure->annotationCount());
    };
    const QPair<int, int> before = counts();
    // From one card and one annotation, a copied card leads to (2, 1), while an annotation or
    // plain text leads to (1, 2).
    const QPair<int, int> after = copied == QStringLiteral("card")
        ? QPair<int, int>(before.first + 1, before.second)
        : QPair<int, int>(before.first, before.second + 1);

    structure->paste();
    QCOMPARE(counts(), after);
    QCOMPARE(stack->count(), 2);
    if (copied == QStringLiteral("card")) {
        const Scene *pasted = structure->elementAt(1)->scene();
        QCOMPARE(pasted->heading()->text(), QStringLiteral("EXT. HALL - NIGHT"));
        // The pasted scene needs a new id here too, even though its heading equals the one that
        // was copied.
        QVERIFY(pasted->id() != card->scene()->id());
    }

    stack->undo();
    processEvents();
    QCOMPARE(counts(), before);
    QCOMPARE(card->scene()->heading()->location(), QStringLiteral("GARDEN"));

    stack->redo();
    QCOMPARE(counts(), after);
    // Redo has to bring back the scene with its content, not just a card in the right place.
    if (copied == QStringLiteral("card"))
        QCOMPARE(structure->elementAt(1)->scene()->heading()->text(),
            QStringLiteral("EXT. HALL - NIGHT"));

    // The first undo takes the redone paste away again, the second returns the heading from GARDEN
    // to HALL.
    stack->undo();
    stack->undo();
    processEvents();
    QCOMPARE(counts(), before);
    QCOMPARE(card->scene()->heading()->location(), QStringLiteral("HALL"));
}

void tst_StructureClipboard::undoingPasteKeepsTheCurrentCard_data()
{
    QTest::addColumn<int>("currentBefore");
    QTest::addColumn<int>("currentAtUndo");
    QTest::addColumn<int>("expected");

    // -2: the pasted card is still current at the undo.
    QTest::newRow("pasted card current") << 1 << -2 << 1;
    // An index of -1 means that no card is current, and undo has to restore that state too.
    QTest::newRow("pasted card current, none before") << -1 << -2 << -1;
    // Another card was chosen after the paste, so undo leaves that choice alone instead of going
    // back to card 1.
    QTest::newRow("first card current") << 1 << 0 << 0;
}

// Undoing a paste never passes the current card to the last one, which the screenplay
// editor would follow to the end of the screenplay.
void tst_StructureClipboard::undoingPasteKeepsTheCurrentCard()
{
    QFETCH(int, currentBefore);
    QFETCH(int, currentAtUndo);
    QFETCH(int, expected);

    ActiveUndoStack stack;
    Structure *structure = QueldaDocument::instance()->structure();
    // The three cards take the indexes 0 to 2, so the pasted one becomes 3.
    for (int i = 0; i < 3; ++i) {
        auto *card = new StructureElement(structure);
        card->setScene(new Scene(card));
        structure->addElement(card);
    }
    structure->copy(structure->elementAt(1));
    structure->setCurrentElementIndex(currentBefore);
    stack->clear();

    structure->paste();
    QCOMPARE(structure->elementCount(), 4);
    QCOMPARE(structure->currentElementIndex(), 3);
    // Only -2 skips this step; -1 is a real value that clears the current card.
    if (currentAtUndo >= -1)
        structure->setCurrentElementIndex(currentAtUndo);

    QList<int> passedThrough;
    // Declared after the list, so it is destroyed first and ends the connection before the list
    // that the lambda writes to is gone.
    const QObject context;
    connect(structure, &Structure::currentElementIndexChanged, &context,
        [&] { passedThrough.append(structure->currentElementIndex()); });
    stack->undo();
    processEvents();
    QCOMPARE(structure->elementCount(), 3);
    QCOMPARE(structure->currentElementIndex(), expected);
    // Checks every index reported during the undo, not just the final one. A short stop at card 2,
    // the last one left, would fail here. The list may be empty when the current card does not
    // change.
    for (const int index : std::as_const(passedThrough))
        QCOMPARE(index, expected);
}

// The generated main creates the application object that the clipboard needs.
QTEST_MAIN(tst_StructureClipboard)

#include "tst_structureclipboard.moc"
