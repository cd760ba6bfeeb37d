/*
 * Exercises attachment lists, their JSON form and the drop area against the document's own
 * container and real files on disk. Source files are written to a temporary folder, including them
 * puts copies in the container, and the tests then compare model entries, stored files and emitted
 * signals. Drag and drop is simulated by sending hand-built events straight to the drop area.
 * Requests to open a file are recorded by a URL handler, so no desktop program starts. The
 * document, the recorded URLs and the drag data are shared between tests and cleared after each
 * one, while the source folder lives for the whole run.
 */
#include <QtTest>

#include "core/qobjectserializer.h"
#include "core/documentfilesystem.h"
#include "document/queldadocument.h"
#include "model/notebook/attachment.h"
#include "model/notebook/attachments.h"
#include "model/notebook/attachmentsdroparea.h"

#include <QAbstractItemModelTester>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QPointer>
#include <QTemporaryDir>

namespace {

// Takes the desktop's open requests instead of launching anything.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    // Requests in the order they arrived. The list is emptied between tests, so a test can count
    // from index 0.
    QList<QUrl> urls;
    bool succeed = true;

public slots:
    // QDesktopServices invokes this by the name given in initTestCase(), so renaming the slot
    // means changing that string as well.
    void openUrl(const QUrl &url) { urls.append(url); }
};

// Fetched on each call instead of being cached, so no pointer is held across the document reset in
// cleanup().
DocumentFileSystem *container()
{
    return QueldaDocument::instance()->fileSystem();
}

void processEvents()
{
    // Outside a running event loop, processEvents() alone leaves deleteLater() requests pending,
    // so they are delivered explicitly first. Tests that expect a preview attachment to be gone
    // depend on this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

// Qt Test runs the private slots in the order of declaration. A slot ending in _data fills the
// table for the slot of the same name, which then runs once per row.
class tst_Attachments : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void determineType_data();
    void determineType();
    void canAllow_data();
    void canAllow();
    void includeRefuses();
    void includeStoresCopies();
    void removeDeletesStoredFile();
    void removeEntryWithoutStoredFile();
    void featuredIsLastFeatured();
    void settersEmitOnChange();
    void jsonRoundTrip();
    void jsonKeepsPathsInsideContainer_data();
    void jsonKeepsPathsInsideContainer();
    void loadIntoFilledListChangesNothing();
    void claimsStoredFile();
    void openInPlace();
    void anonymousCopyNames();
    void anonymousCopyStaysInTemporaryFolder();

    void dropAreaTargetAndType();
    void dropAreaPreview_data();
    void dropAreaPreview();
    void dropAreaExtensions();
    void dropAreaRefusesMove();
    void dropIntoTarget_data();
    void dropIntoTarget();
    void deniedDropIncludesNothing();

private:
    QString file(const QString &name, const QByteArray &content = "data");
    // The caller owns the returned event, while the mime data it points to stays with m_mimeData
    // until cleanup().
    QDragEnterEvent *enterEvent(const QList<QUrl> &urls, Qt::DropAction action);

    // One folder serves the whole run, so files written by one test are still there in the next.
    // The name missing.pdf must therefore never be passed to file(), because two tests count on
    // its absence.
    QTemporaryDir m_files;
    UrlCatcher m_catcher;
    // Drag events do not own their mime data, so it is kept here until the test has ended. The
    // last entry belongs to the latest enter event, which is how the drop tests find the data to
    // drop.
    QList<QObject *> m_mimeData;
};

void tst_Attachments::initTestCase()
{
    // If this fails, Qt Test skips the test functions, which could not create their source files
    // anyway.
    QVERIFY(m_files.isValid());
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_catcher, "openUrl");
}

// Runs after each test function and, for table-driven tests, after each row. URLs are cleared
// after the pending events, so a request made while those are handled does not leak into the next
// test.
void tst_Attachments::cleanup()
{
    QueldaDocument::instance()->reset();
    processEvents();
    m_catcher.urls.clear();
    qDeleteAll(m_mimeData);
    m_mimeData.clear();
}

void tst_Attachments::cleanupTestCase()
{
    // Ends the registration while m_catcher still exists, since the handler is a member of this
    // object.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

// Creates the missing folders and overwrites an existing file, so one name can be reused with new
// content, as anonymousCopyNames() does. The data is flushed when the QFile goes out of scope on
// return. An empty string means that the file could not be opened.
QString tst_Attachments::file(const QString &name, const QByteArray &content)
{
    const QString path = m_files.filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile out(path);
    if (!out.open(QFile::WriteOnly))
        return QString();
    out.write(content);
    return path;
}

QDragEnterEvent *tst_Attachments::enterEvent(const QList<QUrl> &urls, Qt::DropAction action)
{
    auto *mimeData = new QMimeData;
    mimeData->setUrls(urls);
    m_mimeData.append(mimeData);
    // The position (10, 20) is what dropAreaPreview() expects to read back from mouse().
    return new QDragEnterEvent(QPoint(10, 20), action, mimeData, Qt::NoButton, Qt::NoModifier);
}

// Enum values travel as int, which needs no metatype registration. In archive.mp3.zip only "zip"
// decides, so the result is Document although "mp3" also appears in the name.
void tst_Attachments::determineType_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");

    QTest::newRow("upper-case video suffix") << "Clip.MOV" << int(Attachment::Video);
    QTest::newRow("mixed-case audio suffix") << "song.Au" << int(Attachment::Audio);
    QTest::newRow("photo") << "face.jpeg" << int(Attachment::Photo);
    QTest::newRow("markdown") << "notes.md" << int(Attachment::Document);
    QTest::newRow("no suffix") << "README" << int(Attachment::Document);
    QTest::newRow("last suffix counts") << "archive.mp3.zip" << int(Attachment::Document);
}

// The names are not created on disk here, so the type has to follow from the name alone.
void tst_Attachments::determineType()
{
    QFETCH(QString, name);
    QFETCH(int, type);
    QCOMPARE(int(Attachment::determineType(QFileInfo(name))), type);
}

void tst_Attachments::canAllow_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("allowed");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("anything") << "a.pdf" << int(Attachments::DocumentsOfAnyType) << true;
    QTest::newRow("media refuses documents") << "a.pdf" << int(Attachments::MediaOnly) << false;
    QTest::newRow("no media takes documents") << "a.pdf" << int(Attachments::NoMedia) << true;
    QTest::newRow("no media refuses photos") << "a.png" << int(Attachments::NoMedia) << false;
    QTest::newRow("photos only") << "a.png" << int(Attachments::PhotosOnly) << true;
    QTest::newRow("nothing allowed") << "a.png" << 0 << false;
}

// The file is really created, because canAllow() also refuses files that do not exist. The second
// check repeats the row's allowed value with a missing file: for "anything" a.pdf passes and
// missing.pdf fails, which separates existence from type.
void tst_Attachments::canAllow()
{
    QFETCH(QString, name);
    QFETCH(int, allowed);
    QFETCH(bool, accepted);
    QCOMPARE(Attachments::canAllow(QFileInfo(file(name)), allowed), accepted);
    QVERIFY(!Attachments::canAllow(QFileInfo(m_files.filePath("missing.pdf")), allowed));
}

// Covers an empty path, a folder, a missing file and a URL that is not local. Each must return
// null and leave the list empty.
void tst_Attachments::includeRefuses()
{
    Attachments attachments;
    // The tester follows the model's signals and fails the test when rows are inserted or removed
    // inconsistently. It is declared after the model, so it is destroyed first.
    QAbstractItemModelTester tester(&attachments);
    QVERIFY(attachments.includeAttachment(QString()) == nullptr);
    QVERIFY(attachments.includeAttachment(m_files.path()) == nullptr);
    QVERIFY(attachments.includeAttachment(m_files.filePath("missing.pdf")) == nullptr);
    QVERIFY(attachments.includeAttachmentFromFileUrl(QUrl("https://example.com/a.pdf")) == nullptr);
    QCOMPARE(attachments.attachmentCount(), 0);
}

void tst_Attachments::includeStoresCopies()
{
    Attachments attachments;
    QAbstractItemModelTester tester(&attachments);
    // The content starts with the PDF signature, so the name and the content agree on
    // application/pdf.
    const QString source = file(QStringLiteral("Treatment Draft.PDF"), "%PDF-1.4\n");
    QSignalSpy count(&attachments, &Attachments::attachmentCountChanged);

    Attachment *first = attachments.includeAttachmentFromFileUrl(QUrl::fromLocalFile(source));
    Attachment *second = attachments.includeAttachment(source);
    QVERIFY(first != nullptr && second != nullptr);
    QCOMPARE(count.count(), 2);
    QCOMPARE(attachments.firstAttachment(), first);
    QCOMPARE(attachments.lastAttachment(), second);
    QCOMPARE(first->parent(), &attachments);

    QCOMPARE(first->title(), QStringLiteral("Treatment Draft"));
    QCOMPARE(first->originalFileName(), QStringLiteral("Treatment Draft.PDF"));
    QCOMPARE(first->mimeType(), QStringLiteral("application/pdf"));
    QCOMPARE(first->type(), Attachment::Document);
    QVERIFY(first->filePath().startsWith(QStringLiteral("attachments/")));
    // The stored name has its suffix in lower case, while originalFileName() keeps "PDF" as it was
    // written.
    QVERIFY(first->filePath().endsWith(QStringLiteral(".pdf")));
    QVERIFY(QDir::isRelativePath(first->filePath()));
    // Including the same source twice yields two stored files, so removing one entry cannot take
    // the other's file away.
    QVERIFY(first->filePath() != second->filePath());
    QVERIFY(container()->contains(first->filePath()));
    QCOMPARE(
        first->fileSource(), QUrl::fromLocalFile(container()->absolutePath(first->filePath())));
}

void tst_Attachments::removeDeletesStoredFile()
{
    Attachments attachments;
    QAbstractItemModelTester tester(&attachments);
    Attachment *a = attachments.includeAttachment(file(QStringLiteral("a.txt")));
    Attachment *b = attachments.includeAttachment(file(QStringLiteral("b.txt")));
    // The absolute paths are taken beforehand, because the attachment must not be asked for its
    // path after removal.
    const QString storedA = container()->absolutePath(a->filePath());
    const QString storedB = container()->absolutePath(b->filePath());

    attachments.removeAttachment(a);
    QCOMPARE(attachments.attachmentCount(), 1);
    QVERIFY(!QFile::exists(storedA));
    QVERIFY(QFile::exists(storedB));

    Attachments other;
    // A null pointer and an attachment that belongs to another list are both ignored: b stays in
    // its own list, and the count remains 1.
    attachments.removeAttachment(nullptr);
    other.removeAttachment(b);
    QCOMPARE(attachments.attachmentCount(), 1);

    attachments.includeAttachment(file(QStringLiteral("c.txt")));
    attachments.removeAllAttachments();
    QCOMPARE(attachments.attachmentCount(), 0);
    QVERIFY(!QFile::exists(storedB));
}

void tst_Attachments::removeEntryWithoutStoredFile()
{
    // The stored copy went missing before the document was read again.
    Attachments source;
    Attachment *stored = source.includeAttachment(file(QStringLiteral("gone.txt")));
    const QJsonObject json = QObjectSerializer::toJson(&source);
    // Deleted only after the JSON was taken, so the JSON still names a path that no longer leads
    // to a file. Loading keeps the entry and its title but leaves the path empty.
    QVERIFY(QFile::remove(container()->absolutePath(stored->filePath())));

    Attachments attachments;
    QAbstractItemModelTester tester(&attachments);
    QVERIFY(QObjectSerializer::fromJson(json, &attachments));
    QCOMPARE(attachments.attachmentCount(), 1);
    Attachment *orphan = attachments.attachmentAt(0);
    QCOMPARE(orphan->filePath(), QString());
    QCOMPARE(orphan->title(), QStringLiteral("gone"));
    attachments.removeAttachment(orphan);
    QCOMPARE(attachments.attachmentCount(), 0);

    // Likewise when the file disappears while the entry is listed.
    QCOMPARE(source.attachmentCount(), 1);
    // Unlike the orphan above, this entry was not reloaded after its file vanished. The failed
    // file deletion must not keep it in the list.
    source.removeAttachment(stored);
    QCOMPARE(source.attachmentCount(), 0);
}

void tst_Attachments::featuredIsLastFeatured()
{
    Attachments attachments;
    Attachment *a = attachments.includeAttachment(file(QStringLiteral("a.png")));
    Attachment *b = attachments.includeAttachment(file(QStringLiteral("b.png")));
    attachments.includeAttachment(file(QStringLiteral("c.png")));
    QSignalSpy featured(&attachments, &Attachments::featuredAttachmentChanged);

    a->setFeatured(true);
    b->setFeatured(true);
    // The featured attachment is settled later, through the event loop. Two changes in a row
    // therefore lead to a single signal, and b wins over a because it comes later in the list.
    QVERIFY(attachments.featuredAttachment() == nullptr);
    processEvents();
    QCOMPARE(attachments.featuredAttachment(), b);
    QCOMPARE(featured.count(), 1);

    b->setFeatured(false);
    processEvents();
    QCOMPARE(attachments.featuredAttachment(), a);

    attachments.removeAttachment(a);
    // Removal takes effect at once, so no events are processed before this check.
    QVERIFY(attachments.featuredAttachment() == nullptr);
}

// Each setter is called twice with an equal value, and only the first call may signal. The total
// of one attachmentModified also shows that setUserData() does not raise that signal.
void tst_Attachments::settersEmitOnChange()
{
    Attachment attachment;
    QSignalSpy modified(&attachment, &Attachment::attachmentModified);
    QSignalSpy userData(&attachment, &Attachment::userDataChanged);
    attachment.setTitle(QStringLiteral("Plan"));
    attachment.setTitle(QStringLiteral("Plan"));
    attachment.setUserData(QJsonObject { { "fillMode", 1 } });
    attachment.setUserData(QJsonObject { { "fillMode", 1 } });
    QCOMPARE(modified.count(), 1);
    QCOMPARE(userData.count(), 1);
}

void tst_Attachments::jsonRoundTrip()
{
    Attachments attachments;
    Attachment *photo = attachments.includeAttachment(file(QStringLiteral("face.png")));
    photo->setFeatured(true);
    photo->setUserData(QJsonObject { { "fillMode", 2 } });
    const QJsonObject json = QObjectSerializer::toJson(&attachments);
    const QJsonObject entry = json.value(QStringLiteral("#data")).toArray().at(0).toObject();
    QCOMPARE(entry.value(QStringLiteral("#filePath")).toString(), photo->filePath());
    QCOMPARE(
        entry.value(QStringLiteral("#originalFileName")).toString(), QStringLiteral("face.png"));
    // The type is not written, so the Photo type checked after loading has to be worked out again
    // from the file.
    QVERIFY(!entry.contains(QStringLiteral("type")));

    Attachments copy;
    QAbstractItemModelTester tester(&copy);
    QVERIFY(QObjectSerializer::fromJson(json, &copy));
    QCOMPARE(copy.attachmentCount(), 1);
    Attachment *loaded = copy.attachmentAt(0);
    QCOMPARE(loaded->filePath(), photo->filePath());
    QCOMPARE(loaded->type(), Attachment::Photo);
    QCOMPARE(loaded->userData(), photo->userData());
    // Loading also leaves the featured attachment to be settled by the event loop.
    processEvents();
    QCOMPARE(copy.featuredAttachment(), loaded);
    QCOMPARE(QObjectSerializer::toJson(&copy), json);

    Attachments empty;
    // An empty list omits the key altogether instead of writing an empty array.
    QVERIFY(!QObjectSerializer::toJson(&empty).contains(QStringLiteral("#data")));
}

void tst_Attachments::jsonKeepsPathsInsideContainer_data()
{
    QTest::addColumn<QString>("path");

    // The file is really created here, so this path must be rejected for its location and not
    // because it is absent. The last row is the reverse: the right folder, but no such file.
    QTest::newRow("absolute outside") << file(QStringLiteral("outside.txt"));
    QTest::newRow("climbing out") << QStringLiteral("../../outside.txt");
    QTest::newRow("missing inside") << QStringLiteral("attachments/none.txt");
}

void tst_Attachments::jsonKeepsPathsInsideContainer()
{
    QFETCH(QString, path);
    const QJsonObject json { { "#data",
        QJsonArray { QJsonObject { { "title", "x" }, { "#filePath", path },
            { "#mimeType", "text/plain" }, { "#originalFileName", "outside.txt" } } } } };

    Attachments attachments;
    QVERIFY(QObjectSerializer::fromJson(json, &attachments));
    Attachment *loaded = attachments.attachmentAt(0);
    QCOMPARE(loaded->filePath(), QString());
    // With an empty path the source must be an empty URL, not the URL of the container's folder.
    QCOMPARE(loaded->fileSource(), QUrl());

    // Removing it never deletes anything outside the container.
    const QString outside = m_files.filePath(QStringLiteral("outside.txt"));
    // Written again for each row, so that the check after removal is about a file that existed
    // just before it.
    file(QStringLiteral("outside.txt"));
    attachments.removeAttachment(loaded);
    QVERIFY(QFile::exists(outside));
}

void tst_Attachments::loadIntoFilledListChangesNothing()
{
    Attachments source;
    source.includeAttachment(file(QStringLiteral("a.txt")));
    source.includeAttachment(file(QStringLiteral("b.txt")));
    const QJsonObject json = QObjectSerializer::toJson(&source);

    Attachments attachments;
    Attachment *mine = attachments.includeAttachment(file(QStringLiteral("mine.txt")));
    // Loading into a list that already has entries reports success but adds nothing. The child
    // count at the end shows that no stray Attachment objects were created under the list either.
    QVERIFY(QObjectSerializer::fromJson(json, &attachments));
    QCOMPARE(attachments.attachmentCount(), 1);
    QCOMPARE(attachments.attachmentAt(0), mine);
    QCOMPARE(attachments.findChildren<Attachment *>().size(), 1);
}

void tst_Attachments::claimsStoredFile()
{
    Attachments attachments;
    Attachment *attachment = attachments.includeAttachment(file(QStringLiteral("a.txt")));
    int claims = 0;
    // A listener claims a path by raising the counter. The counter is not reset before the second
    // emission, so it staying at 1 means that the unknown path found no claimant.
    emit container()->auction(attachment->filePath(), &claims);
    QCOMPARE(claims, 1);
    emit container()->auction(QStringLiteral("attachments/other.txt"), &claims);
    QCOMPARE(claims, 1);

    delete attachment;
    claims = 0;
    emit container()->auction(QStringLiteral("attachments/other.txt"), &claims);
    QCOMPARE(claims, 0);
}

void tst_Attachments::openInPlace()
{
    Attachments attachments;
    Attachment *attachment = attachments.includeAttachment(file(QStringLiteral("a.txt")));
    attachment->openAttachmentInPlace();
    // The URL handed over is that of the stored file itself, not of a copy as with
    // openAttachmentAnonymously().
    QCOMPARE(m_catcher.urls, QList<QUrl>({ attachment->fileSource() }));
}

void tst_Attachments::anonymousCopyNames()
{
    Attachments attachments;
    // All three sources share one path, and file() overwrites it each time. This works because
    // including copies the content immediately.
    Attachment *first = attachments.includeAttachment(file(QStringLiteral("a.pdf"), "first"));
    Attachment *second = attachments.includeAttachment(file(QStringLiteral("a.pdf"), "second"));
    Attachment *third = attachments.includeAttachment(file(QStringLiteral("a.pdf"), "third"));

    first->openAttachmentAnonymously();
    second->openAttachmentAnonymously();
    third->openAttachmentAnonymously();
    QCOMPARE(m_catcher.urls.size(), 3);
    const QStringList names { m_catcher.urls.at(0).fileName(), m_catcher.urls.at(1).fileName(),
        m_catcher.urls.at(2).fileName() };
    // The first copy keeps the original name. Later ones get a number before the suffix, counted
    // from 0, so the third is a1.pdf.
    QCOMPARE(names, QStringList({ "a.pdf", "a0.pdf", "a1.pdf" }));

    // Index 1 is a0.pdf. Its content shows that the numbered name belongs to the second attachment
    // and that the first copy was not overwritten.
    QFile copy(m_catcher.urls.at(1).toLocalFile());
    QVERIFY(copy.open(QFile::ReadOnly));
    QCOMPARE(copy.readAll(), QByteArray("second"));
    copy.close();

    // Opened again, the first copy is reused.
    first->openAttachmentAnonymously();
    QCOMPARE(m_catcher.urls.last(), m_catcher.urls.first());

    // The copies go with their attachments.
    const QString path = m_catcher.urls.at(0).toLocalFile();
    delete first;
    QVERIFY(!QFile::exists(path));
}

void tst_Attachments::anonymousCopyStaysInTemporaryFolder()
{
    Attachments source;
    Attachment *stored = source.includeAttachment(file(QStringLiteral("plan.txt")));
    QJsonObject json = QObjectSerializer::toJson(&source);
    QJsonArray data = json.value(QStringLiteral("#data")).toArray();
    QJsonObject entry = data.at(0).toObject();
    // The stored path stays valid and only the original name is changed to one that climbs two
    // folders up. JSON arrays and objects are values, so the edited entry has to be put back into
    // the array, and the array into the object.
    entry.insert(QStringLiteral("#originalFileName"), QStringLiteral("../../escape.txt"));
    data.replace(0, entry);
    json.insert(QStringLiteral("#data"), data);

    Attachments attachments;
    QVERIFY(QObjectSerializer::fromJson(json, &attachments));
    attachments.attachmentAt(0)->openAttachmentAnonymously();
    QCOMPARE(m_catcher.urls.size(), 1);
    const QString opened = m_catcher.urls.first().toLocalFile();
    QCOMPARE(QFileInfo(opened).fileName(), QStringLiteral("escape.txt"));
    QVERIFY(opened != container()->absolutePath(stored->filePath()));
    // Two levels above the opened copy is where the unreduced name would have ended up. Only its
    // last part, escape.txt, may be used.
    const QDir above(QFileInfo(opened).absolutePath() + QStringLiteral("/../.."));
    QVERIFY(!QFile::exists(above.absoluteFilePath(QStringLiteral("escape.txt"))));
}

void tst_Attachments::dropAreaTargetAndType()
{
    AttachmentsDropArea area;
    QCOMPARE(area.allowedType(), 0);
    Attachments attachments;
    QSignalSpy allowed(&area, &AttachmentsDropArea::allowedTypeChanged);
    area.setTarget(&attachments);
    QCOMPARE(area.allowedType(), int(Attachments::DocumentsOfAnyType));
    // While a target is set, its allowed type applies and this call is ignored, so the signal
    // count stays at 1. Once the target is cleared, the same call takes effect.
    area.setAllowedType(Attachments::PhotosOnly);
    QCOMPARE(area.allowedType(), int(Attachments::DocumentsOfAnyType));
    QCOMPARE(allowed.count(), 1);

    area.setTarget(nullptr);
    area.setAllowedType(Attachments::PhotosOnly);
    QCOMPARE(area.allowedType(), int(Attachments::PhotosOnly));

    auto *dying = new Attachments;
    area.setTarget(dying);
    // Created after setTarget(), so it counts only the change caused by the target's destruction.
    // The allowed type taken from the dead target remains in force.
    QSignalSpy target(&area, &AttachmentsDropArea::targetChanged);
    delete dying;
    QVERIFY(area.target() == nullptr);
    QCOMPARE(target.count(), 1);
    QCOMPARE(area.allowedType(), int(Attachments::DocumentsOfAnyType));
}

void tst_Attachments::dropAreaPreview_data()
{
    QTest::addColumn<bool>("allowMultiple");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("urlCount");

    QTest::newRow("one file") << false << "a.pdf" << 1;
    // Four URLs are offered and the web address is left out, so 3 remain. The title names the
    // first and counts the other 2. Without allowMultiple only a.pdf is kept.
    QTest::newRow("several files") << true << "a.pdf and 2 more files" << 3;
}

void tst_Attachments::dropAreaPreview()
{
    QFETCH(bool, allowMultiple);
    QFETCH(QString, title);
    QFETCH(int, urlCount);

    AttachmentsDropArea area;
    area.setAllowedType(Attachments::DocumentsOfAnyType);
    area.setAllowMultiple(allowMultiple);
    const QList<QUrl> urls { QUrl::fromLocalFile(file(QStringLiteral("a.pdf"))),
        QUrl::fromLocalFile(file(QStringLiteral("b.txt"))), QUrl("https://example.com/x.pdf"),
        QUrl::fromLocalFile(file(QStringLiteral("c.png"))) };

    std::unique_ptr<QDragEnterEvent> enter(enterEvent(urls, Qt::CopyAction));
    QCoreApplication::sendEvent(&area, enter.get());
    QVERIFY(enter->isAccepted());
    QVERIFY(area.isActive());
    QCOMPARE(area.attachment()->title(), title);
    QCOMPARE(area.attachment()->originalFileName(), QStringLiteral("a.pdf"));
    QCOMPARE(area.dropUrls().size(), urlCount);
    QCOMPARE(area.mouse(), QPointF(10, 20));

    // The preview is released with a deferred delete when the drag leaves, so the guarded pointer
    // turns null only after processEvents().
    QPointer<Attachment> preview = area.attachment();
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(&area, &leave);
    QVERIFY(!area.isActive());
    QVERIFY(area.dropUrls().isEmpty());
    QCOMPARE(area.mouse(), QPointF(0, 0));
    processEvents();
    QVERIFY(preview.isNull());
}

void tst_Attachments::dropAreaExtensions()
{
    AttachmentsDropArea area;
    area.setAllowedType(Attachments::DocumentsOfAnyType);
    // The extension list narrows the allowed type further: pilot.pdf is a permitted type but is
    // not listed. Case does not matter, so Pilot.FDX matches "fdx".
    area.setAllowedExtensions({ QStringLiteral("fdx"), QStringLiteral("txt") });

    std::unique_ptr<QDragEnterEvent> pdf(
        enterEvent({ QUrl::fromLocalFile(file(QStringLiteral("pilot.pdf"))) }, Qt::CopyAction));
    QCoreApplication::sendEvent(&area, pdf.get());
    QVERIFY(!area.isActive());

    std::unique_ptr<QDragEnterEvent> fdx(
        enterEvent({ QUrl::fromLocalFile(file(QStringLiteral("Pilot.FDX"))) }, Qt::CopyAction));
    QCoreApplication::sendEvent(&area, fdx.get());
    QVERIFY(area.isActive());

    // Without a target and with no allowed type nothing is accepted.
    AttachmentsDropArea closed;
    std::unique_ptr<QDragEnterEvent> any(
        enterEvent({ QUrl::fromLocalFile(file(QStringLiteral("a.txt"))) }, Qt::CopyAction));
    QCoreApplication::sendEvent(&closed, any.get());
    QVERIFY(!closed.isActive());
}

void tst_Attachments::dropAreaRefusesMove()
{
    AttachmentsDropArea area;
    area.setAllowedType(Attachments::DocumentsOfAnyType);
    // The file and the type would be accepted for a copy, so the move action alone causes the
    // refusal.
    std::unique_ptr<QDragEnterEvent> enter(
        enterEvent({ QUrl::fromLocalFile(file(QStringLiteral("a.txt"))) }, Qt::MoveAction));
    QCoreApplication::sendEvent(&area, enter.get());
    QVERIFY(!area.isActive());
}

void tst_Attachments::dropIntoTarget_data()
{
    QTest::addColumn<bool>("featurePreview");
    QTest::addColumn<bool>("secondFeatured");

    // The first dropped file ends up featured in both rows. The second takes the flag from the
    // preview, so it is featured only when the handler has set it there.
    QTest::newRow("first only") << false << false;
    QTest::newRow("preview marked featured") << true << true;
}

void tst_Attachments::dropIntoTarget()
{
    QFETCH(bool, featurePreview);
    QFETCH(bool, secondFeatured);

    Attachments target;
    AttachmentsDropArea area;
    area.setTarget(&target);
    area.setAllowMultiple(true);
    const QList<QUrl> urls { QUrl::fromLocalFile(file(QStringLiteral("a.txt"))),
        QUrl::fromLocalFile(file(QStringLiteral("b.txt"))) };

    int dropped = 0;
    // The signal arrives before anything is included, so a handler can still read the URLs and
    // adjust the preview. The counter is raised first because a failing QCOMPARE returns from the
    // lambda only.
    connect(&area, &AttachmentsDropArea::dropped, this, [&] {
        ++dropped;
        QCOMPARE(area.dropUrls(), urls);
        area.attachment()->setFeatured(featurePreview);
    });
    std::unique_ptr<QDragEnterEvent> enter(enterEvent(urls, Qt::CopyAction));
    QCoreApplication::sendEvent(&area, enter.get());
    // Reuses the mime data of the enter event, as in a real drag. The list holds QObject pointers,
    // hence the cast.
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, qobject_cast<QMimeData *>(m_mimeData.last()),
        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&area, &drop);

    QCOMPARE(dropped, 1);
    QVERIFY(drop.isAccepted());
    QCOMPARE(target.attachmentCount(), 2);
    QVERIFY(target.attachmentAt(0)->isFeatured());
    QCOMPARE(target.attachmentAt(1)->isFeatured(), secondFeatured);
    QVERIFY(!area.isActive());
}

void tst_Attachments::deniedDropIncludesNothing()
{
    Attachments target;
    AttachmentsDropArea area;
    area.setTarget(&target);
    // Both ends live in the same thread, so denyDrop() runs while the signal is being emitted and
    // takes effect before the area would include the files.
    connect(&area, &AttachmentsDropArea::dropped, &area, &AttachmentsDropArea::denyDrop);
    std::unique_ptr<QDragEnterEvent> enter(
        enterEvent({ QUrl::fromLocalFile(file(QStringLiteral("a.txt"))) }, Qt::CopyAction));
    QCoreApplication::sendEvent(&area, enter.get());
    QPointer<Attachment> preview = area.attachment();

    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, qobject_cast<QMimeData *>(m_mimeData.last()),
        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&area, &drop);
    QCOMPARE(target.attachmentCount(), 0);
    QVERIFY(!area.isActive());
    // A denied drop also discards the preview through a deferred delete.
    processEvents();
    QVERIFY(preview.isNull());
}

// Supplies main() with an application object, which the event handling above needs. The moc output
// is included below because the Q_OBJECT classes are defined in this source file and not in a
// header.
QTEST_MAIN(tst_Attachments)
#include "tst_attachments.moc"
