/*
 * Checks the report that Scene::writeToTextCursor writes into a QTextDocument. QtTest calls init()
 * before each test and each data row, so a scene starts in an emptied document whose structure
 * declares three index-card fields. The tests fill in a scene, choose its WriteOptions and write
 * it at the cursor of a new QTextDocument. Except where nothing should be written, describe() then
 * flattens the root frame into lines of text, which makes order, nesting and stray empty blocks
 * visible in one list comparison.
 */
#include <QtTest>

#include "modeltesting.h"

#include "model/notebook/attachment.h"
#include "model/notebook/attachments.h"
#include "model/notebook/note.h"
#include "model/notebook/notes.h"
#include "model/screenplay/sceneheading.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

using namespace ModelTesting;

namespace {

// Returns at the first image fragment, since an image sits in the block's text only as a
// placeholder character and its size and name are in the character format. A block without one
// gives its text, prefixed when the heading level is above 0: level 3 and "The Wait" give "h3 The
// Wait".
QString describeBlock(const QTextBlock &block)
{
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat format = it.fragment().charFormat();
        if (format.isImageFormat()) {
            const QTextImageFormat image = format.toImageFormat();
            return QStringLiteral("image %1x%2 %3")
                .arg(image.width())
                .arg(image.height())
                .arg(image.name());
        }
    }
    QString text = block.text();
    const int level = block.blockFormat().headingLevel();
    if (level > 0)
        text.prepend(QStringLiteral("h%1 ").arg(level));
    return text;
}

// One line per item of the frame: a block's text (with its heading level or
// its image), "table" with its cells by row, or "frame" with its blocks.
QStringList describe(QTextFrame *frame)
{
    QStringList lines;
    // The iterator yields either a child frame or a block; currentFrame() is null for a block, so
    // both conditions fail and the last branch runs. QTextTable derives from QTextFrame, so the
    // table has to be tried first or it would be listed as a plain frame.
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (auto *table = qobject_cast<QTextTable *>(it.currentFrame())) {
            QStringList rows;
            for (int r = 0; r < table->rows(); ++r) {
                QStringList cells;
                for (int c = 0; c < table->columns(); ++c)
                    cells.append(table->cellAt(r, c).firstCursorPosition().block().text());
                rows.append(cells.join(QLatin1Char('|')));
            }
            lines.append(QStringLiteral("table ") + rows.join(QStringLiteral(" / ")));
        } else if (QTextFrame *child = it.currentFrame()) {
            lines.append(QStringLiteral("frame ") + describe(child).join(QStringLiteral(" / ")));
        } else {
            lines.append(describeBlock(it.currentBlock()));
        }
    }
    return lines;
}

Scene::WriteOptions everything()
{
    Scene::WriteOptions options;
    options.headingLevel = 3;
    options.includeFeaturedImage = true;
    options.includeSynopsis = true;
    options.includeIndexCardFields = true;
    options.includeComments = true;
    options.includeContent = true;
    options.includeTextNotes = true;
    options.includeFormNotes = true;
    options.includeTitle = true;
    return options;
}

QJsonArray indexCardFields(int count)
{
    QJsonArray fields;
    for (int i = 1; i <= count; ++i)
        fields.append(QJsonObject { { "name", QStringLiteral("Field %1").arg(i) },
            { "description", QStringLiteral("About %1").arg(i) } });
    return fields;
}

} // namespace

class tst_SceneReport : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void sceneWithoutSynopsisCommentsOrNotesWritesNothing();
    void everyPartInOrder();
    void partsLeftOutOrMissing();
    void featuredPhotoOnly_data();
    void featuredPhotoOnly();

private:
    QTemporaryDir m_folder;
};

void tst_SceneReport::init()
{
    emptyDocument();
    QueldaDocument::instance()->structure()->setIndexCardFields(indexCardFields(3));
}

// Heading, content, card title and a field value are set and everything() is asked for, yet the
// document must stay untouched: without a synopsis, comments or notes, the other parts don't
// count.
void tst_SceneReport::sceneWithoutSynopsisCommentsOrNotesWritesNothing()
{
    Scene *scene = sceneInDocument();
    scene->heading()->setLocation(QStringLiteral("HOUSE"));
    scene->appendElement(QStringLiteral("She waits."));
    scene->setIndexCardFieldValues({ QStringLiteral("one") });
    scene->structureElement()->setTitle(QStringLiteral("Card"));

    QTextDocument document;
    QTextCursor cursor(&document);
    scene->writeToTextCursor(cursor, everything());
    QVERIFY(document.isEmpty());
    QCOMPARE(document.blockCount(), 1);
}

void tst_SceneReport::everyPartInOrder()
{
    Scene *scene = sceneInDocument();
    scene->structureElement()->setTitle(QStringLiteral("The Wait"));
    scene->setSynopsis(QStringLiteral("  She waits.\n\n\nHe comes.  "));
    scene->setComments(QStringLiteral("Too long?\n\nCut."));
    // Two values for three fields: the third row is still written, with an empty last cell.
    scene->setIndexCardFieldValues({ QStringLiteral("one"), QStringLiteral("two") });
    scene->heading()->setLocationType(QStringLiteral("INT"));
    scene->heading()->setLocation(QStringLiteral("HOUSE"));
    scene->heading()->setMoment(QStringLiteral("NIGHT"));
    scene->appendElement(QStringLiteral("She waits."));
    scene->appendElement(QStringLiteral("MIRA"), SceneElement::Character);
    scene->appendElement(QStringLiteral("Late again."), SceneElement::Dialogue);
    Note *note = scene->notes()->addTextNote();
    note->setTitle(QStringLiteral("Idea"));
    note->setContent(QStringLiteral("Rain."));

    QTextDocument document;
    QTextCursor cursor(&document);
    scene->writeToTextCursor(cursor, everything());

    const QStringList lines = describe(document.rootFrame());
    // Runs of line breaks become one; the block after a table or a frame
    // stays where the next part begins with a block of its own.
    const QStringList expected { "h3 The Wait", "She waits.", "He comes.",
        "table Field 1|About 1|one / Field 2|About 2|two / Field 3|About 3|", "",
        "Comments: Too long?", "Cut.", "frame INT. HOUSE - NIGHT / She waits. / MIRA / Late again.",
        "h2 Idea", "", "Rain." };
    QCOMPARE(lines, expected);

    // The synopsis block is indented and shaded with the scene colour.
    QTextBlock synopsis = document.begin().next();
    // The title is the first block, so the one after it is the synopsis's first paragraph; the
    // second paragraph must carry the same indent.
    QCOMPARE(synopsis.blockFormat().indent(), 2);
    QCOMPARE(synopsis.blockFormat().topMargin(), 5.0);
    QVERIFY(synopsis.blockFormat().background().style() != Qt::NoBrush);
    QCOMPARE(synopsis.next().blockFormat().indent(), 2);
    // toPlainText() replaces frame and table boundary characters one for one, so an index in it is
    // also a document position, even after the table.
    QTextBlock comments = document.findBlock(document.toPlainText().indexOf("Comments:"));
    QCOMPARE(comments.blockFormat().leftMargin(), 15.0);
    QCOMPARE(comments.blockFormat().rightMargin(), 15.0);
    QCOMPARE(comments.blockFormat().indent(), 0);
    // The content's box has a solid border.
    QTextFrame *content = nullptr;
    // childFrames() also returns the index-card table, which is a QTextFrame too, so tables are
    // skipped to reach the content's box.
    for (QTextFrame *child : document.rootFrame()->childFrames()) {
        if (qobject_cast<QTextTable *>(child) == nullptr)
            content = child;
    }
    QVERIFY(content != nullptr);
    QCOMPARE(content->frameFormat().border(), 1.0);
    QCOMPARE(content->frameFormat().borderStyle(), QTextFrameFormat::BorderStyle_Solid);
    // The cursor is left after what was written.
    QVERIFY(cursor.atEnd());
}

void tst_SceneReport::partsLeftOutOrMissing()
{
    Scene *scene = sceneInDocument();
    scene->setSynopsis(QStringLiteral("Only a synopsis."));
    scene->heading()->setEnabled(false);
    scene->appendElement(QStringLiteral("Line one."));
    scene->appendElement(QStringLiteral("Line two."));

    // No card title, no index-card values, no comments, no notes.
    Scene::WriteOptions options = everything();
    options.headingLevel = 4;
    QTextDocument document;
    QTextCursor cursor(&document);
    scene->writeToTextCursor(cursor, options);
    // The first empty line is the block the document started with, as there is no title to fill
    // it; the last is the block that follows the frame.
    QCOMPARE(describe(document.rootFrame()),
        QStringList({ "", "Only a synopsis.", "frame Line one. / Line two.", "" }));

    // The callers' choice: no content, no title.
    options.includeContent = false;
    options.includeTitle = false;
    // Now the scene has a title, so its absence from the second document is due to includeTitle
    // alone.
    scene->structureElement()->setTitle(QStringLiteral("Titled"));
    QTextDocument second;
    QTextCursor secondCursor(&second);
    scene->writeToTextCursor(secondCursor, options);
    QCOMPARE(describe(second.rootFrame()), QStringList({ "", "Only a synopsis." }));
}

void tst_SceneReport::featuredPhotoOnly_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QSize>("imageSize");
    QTest::addColumn<QString>("expected");

    // Both sizes are halved, as they would be to fit 320 by 240 with the proportions kept: for
    // 640x240 the width is the tighter limit (320/640), for 100x480 the height (240/480).
    QTest::newRow("wide photo fits the width") << "wide.png" << QSize(640, 240) << "image 320x120";
    QTest::newRow("tall photo fits the height") << "tall.png" << QSize(100, 480) << "image 50x240";
    // The default QSize is invalid, which makes the test write a few bytes of text instead of an
    // image.
    QTest::newRow("video writes no image") << "clip.mp4" << QSize() << "";
}

void tst_SceneReport::featuredPhotoOnly()
{
    QFETCH(QString, fileName);
    QFETCH(QSize, imageSize);
    QFETCH(QString, expected);

    const QString path = m_folder.filePath(fileName);
    if (imageSize.isValid()) {
        QImage image(imageSize, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        QVERIFY(image.save(path));
    } else {
        // The file is closed and flushed when this block ends, before includeAttachment() gets its
        // path.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not really a video");
    }

    Scene *scene = sceneInDocument();
    scene->setComments(QStringLiteral("Look."));
    Attachment *attachment = scene->attachments()->includeAttachment(path);
    QVERIFY(attachment != nullptr);
    attachment->setFeatured(true);
    // Runs the event loop until the attachment is reported as featured, for up to 30 seconds;
    // writing earlier could miss the photo.
    QTRY_COMPARE_WITH_TIMEOUT(scene->attachments()->featuredAttachment(), attachment, 30000);

    Scene::WriteOptions options;
    options.includeFeaturedImage = true;
    options.includeComments = true;
    QTextDocument document;
    QTextCursor cursor(&document);
    scene->writeToTextCursor(cursor, options);

    QStringList lines = describe(document.rootFrame());
    // Taking off the comments at the end and the empty starting block leaves only what the
    // featured attachment added, which is nothing for the video.
    QCOMPARE(lines.takeLast(), QStringLiteral("Comments: Look."));
    QCOMPARE(lines.takeFirst(), QString());
    if (expected.isEmpty()) {
        QVERIFY(lines.isEmpty());
        return;
    }
    const QString name = QStringLiteral("quelda://") + attachment->filePath();
    QCOMPARE(lines, QStringList { expected + QLatin1Char(' ') + name });
    // The image format holds just a name, so the picture itself has to be found as a resource of
    // the document under the same URL.
    QVERIFY(!document.resource(QTextDocument::ImageResource, QUrl(name)).isNull());
}

QTEST_MAIN(tst_SceneReport)
#include "tst_scenereport.moc"
