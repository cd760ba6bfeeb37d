/*
 * Tests annotations from their metadata defaults through attributes, geometry and images to their
 * place in a structure and its stored JSON. Two pieces of state outlive a single test: the
 * document singleton, which init empties before each one, and the metadata with its user copy on
 * disk, which initTestCase resets once. Tests that save defaults or rewrite the user copy
 * therefore affect what later loads see. Annotations are made either through the document's
 * structure, when ownership or order matters, or standing alone.
 */
#include <QtTest>

#include "modeltesting.h"

#include "core/qobjectserializer.h"
#include "core/documentfilesystem.h"
#include "model/structure/annotation.h"
#include "model/structure/annotationimageprovider.h"
#include "model/structure/annotationmetadata.h"

#include <QAbstractItemModelTester>
#include <QImage>
#include <QJsonDocument>
#include <QPointer>
#include <QTemporaryDir>

using namespace ModelTesting;

namespace {

// A file that is missing or does not parse gives an empty object, so a comparison with real
// metadata fails instead of crashing.
QJsonObject readJsonFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    return QJsonDocument::fromJson(file.readAll()).object();
}

// QVERIFY leaves the function it stands in with a plain return, so this helper has to return void.
void writeJsonFile(const QString &path, const QJsonObject &object)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(object).toJson());
}

// Gives the first entry with that name, or an empty object when there is none.
QJsonObject metaDataEntry(const QJsonArray &entries, const QString &name)
{
    for (const QJsonValue &entry : entries) {
        if (entry[QStringLiteral("name")].toString() == name)
            return entry.toObject();
    }
    return QJsonObject();
}

// The default of one attribute of a kind in a metadata object.
QJsonValue metaDataDefault(const QJsonObject &object, const QString &type, const QString &name)
{
    // An unknown kind or name ends as an undefined value, which differs from null and from any
    // real default, so a misspelt name cannot pass a comparison by chance.
    return metaDataEntry(object.value(type).toArray(), name).value(QStringLiteral("default"));
}

} // namespace

// QtTest runs the slots in the order they are declared here, not in the order of their definitions
// below. A slot ending in _data supplies the rows for the test of the same name.
class tst_Annotation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void shippedMetaDataReplacesOlderUserCopy();
    void userCopyWithSavedDefaultsSurvives();
    void typeIsSetOnceAndFillsDefaults();
    void numbersAreClamped();
    void placingKeepsFixedPositionAndSize();
    void imagesAreStoredRemovedAndClaimed();
    void imageValuesGetNamesOfTheirOwn();
    void providerScalesStoredImages_data();
    void providerScalesStoredImages();
    void providerFollowsTheContainersFolder();
    void listStacksBackToFront();
    void removedAnnotationIsDeletedOnlyWhenOwned();
    void boundingBoxFollowsGeometry();
    void structureStoresAnnotations();
    void adoptedAnnotationKnowsItsStructure();
    // Stays last because it changes the text defaults for the rest of the process; a test placed
    // after it would see a font size of 30.
    void savedDefaultsSkipUncachedAttributes();
};

void tst_Annotation::initTestCase()
{
    // The process-wide metadata is the shipped one for the tests below.
    QFile::remove(AnnotationMetaData::userCopyPath());
    QCOMPARE(AnnotationMetaData::instance().revision(), 2);
}

// Runs before each test function and each data row, so a test may count annotations from zero.
void tst_Annotation::init()
{
    emptyDocument();
}

void tst_Annotation::shippedMetaDataReplacesOlderUserCopy()
{
    const QString path = AnnotationMetaData::userCopyPath();
    // With no user copy on disk, load has to fall back on the shipped metadata and write it out,
    // which the comparison with the file confirms.
    QFile::remove(path);
    AnnotationMetaData fresh = AnnotationMetaData::load();
    QCOMPARE(fresh.revision(), 2);
    QCOMPARE(readJsonFile(path), fresh.object());
    // These sizes are tied to the shipped metadata: adding an attribute to a kind means changing
    // its number here, and a new revision means changing the 2 above and in initTestCase.
    QCOMPARE(fresh.metaData(QStringLiteral("oval")).size(), 5);
    QCOMPARE(fresh.metaData(QStringLiteral("text")).size(), 12);
    QCOMPARE(fresh.metaData(QStringLiteral("url")).size(), 5);
    QCOMPARE(fresh.metaData(QStringLiteral("image")).size(), 9);
    QCOMPARE(fresh.metaData(QStringLiteral("line")).size(), 4);
    QCOMPARE(fresh.metaData(QStringLiteral("rectangle")), fresh.metaData(QStringLiteral("oval")));

    // The stale copy differs in content as well as in number: its oval list is empty. Had load
    // kept the file and only raised the revision, the comparisons below would still fail.
    QJsonObject older = fresh.object();
    older.insert(QStringLiteral("#revision"), 1);
    older.insert(QStringLiteral("oval"), QJsonArray());
    writeJsonFile(path, older);
    AnnotationMetaData replaced = AnnotationMetaData::load();
    QCOMPARE(replaced.object(), fresh.object());
    QCOMPARE(readJsonFile(path), fresh.object());
}

void tst_Annotation::userCopyWithSavedDefaultsSurvives()
{
    const QString path = AnnotationMetaData::userCopyPath();
    QFile::remove(path);
    AnnotationMetaData metaData = AnnotationMetaData::load();
    // The null stands for an attribute without a value to save. It must leave the old default
    // alone, so opacity is still 50 after the reload while color has become yellow.
    metaData.saveAttributesAsDefault(QStringLiteral("oval"),
        QJsonObject { { QStringLiteral("color"), QStringLiteral("yellow") },
            { QStringLiteral("opacity"), QJsonValue::Null } });

    // A second load goes back to the file, which shows that the saving reached the disk and that a
    // copy with the current revision is not replaced.
    const QJsonObject again = AnnotationMetaData::load().object();
    QCOMPARE(metaDataDefault(again, QStringLiteral("oval"), QStringLiteral("color")),
        QJsonValue(QStringLiteral("yellow")));
    QCOMPARE(metaDataDefault(again, QStringLiteral("oval"), QStringLiteral("opacity")),
        QJsonValue(50));
    // Takes the yellow default away again, so that a later load starts from the shipped metadata.
    QFile::remove(path);
}

void tst_Annotation::typeIsSetOnceAndFillsDefaults()
{
    Structure *structure = QueldaDocument::instance()->structure();
    // Creating only makes the annotation a child of the structure; it enters the list, and the
    // count, with addAnnotation.
    Annotation *oval = structure->createAnnotation(QStringLiteral("oval"));
    QCOMPARE(structure->annotationCount(), 0);
    QCOMPARE(oval->parent(), structure);
    QCOMPARE(oval->structure(), structure);

    const QJsonObject defaults { { QStringLiteral("fillBackground"), true },
        { QStringLiteral("color"), QStringLiteral("white") },
        { QStringLiteral("borderColor"), QStringLiteral("black") },
        { QStringLiteral("borderWidth"), 1 }, { QStringLiteral("opacity"), 50 } };
    QCOMPARE(oval->attributes(), defaults);
    for (const QJsonValue &entry : oval->metaData())
        QCOMPARE(entry[QStringLiteral("visible")], QJsonValue(true));

    // The first type is final: a second setType changes neither type nor attributes and emits
    // nothing.
    QSignalSpy type(oval, &Annotation::typeChanged);
    oval->setType(QStringLiteral("text"));
    QCOMPARE(oval->type(), QStringLiteral("oval"));
    QCOMPARE(oval->attributes(), defaults);
    QCOMPARE(type.count(), 0);

    // "visible": false is kept; the file attribute is known.
    Annotation *link = structure->createAnnotation(QStringLiteral("url"));
    QCOMPARE(metaDataEntry(link->metaData(), QStringLiteral("imageName"))[QStringLiteral("visible")],
        QJsonValue(false));
    QCOMPARE(link->fileAttributes(), QStringList { QStringLiteral("imageName") });

    // An empty type yields no metadata, and a type that the metadata does not know yields neither
    // metadata nor attributes, rather than an error.
    Annotation *untyped = structure->createAnnotation(QString());
    QVERIFY(untyped->type().isEmpty());
    QVERIFY(untyped->metaData().isEmpty());
    untyped->setType(QStringLiteral("unknown"));
    QVERIFY(untyped->metaData().isEmpty());
    QVERIFY(untyped->attributes().isEmpty());
}

void tst_Annotation::numbersAreClamped()
{
    Annotation annotation;
    annotation.setType(QStringLiteral("rectangle"));
    // Starts from the full defaults and spoils three of them, one for each repair that
    // setAttributes makes: 250 is cut to the maximum of 100, -3 is raised to 0, and the missing
    // color comes back as white.
    QJsonObject attributes = annotation.attributes();
    attributes.insert(QStringLiteral("opacity"), 250);
    attributes.insert(QStringLiteral("borderWidth"), -3);
    attributes.remove(QStringLiteral("color"));
    QSignalSpy changed(&annotation, &Annotation::annotationChanged);
    annotation.setAttributes(attributes);
    QCOMPARE(annotation.attributes().value(QStringLiteral("opacity")).toDouble(), 100.0);
    QCOMPARE(annotation.attributes().value(QStringLiteral("borderWidth")).toDouble(), 0.0);
    QCOMPARE(annotation.attributes().value(QStringLiteral("color")).toString(),
        QStringLiteral("white"));
    // Tests for at least one signal, so the number of reports per call is left open.
    QVERIFY(changed.count() >= 1);

    // One attribute goes in as given.
    annotation.setAttribute(QStringLiteral("opacity"), 250);
    QCOMPARE(annotation.attributes().value(QStringLiteral("opacity")).toInt(), 250);
    // Removal is final too: the default is not filled in again, unlike with setAttributes.
    annotation.removeAttribute(QStringLiteral("opacity"));
    QVERIFY(!annotation.attributes().contains(QStringLiteral("opacity")));
}

void tst_Annotation::placingKeepsFixedPositionAndSize()
{
    Annotation fixed;
    fixed.setMovable(false);
    // A move to the origin does not use up the one placing that a fixed annotation is allowed. The
    // place call after it still takes effect, and from then on the move to (200, 300) is ignored.
    fixed.move(0, 0);
    fixed.place(10, 10, 40, 30);
    QCOMPARE(fixed.geometry(), QRectF(10, 10, 40, 30));
    fixed.move(200, 300);
    QCOMPARE(fixed.geometry(), QRectF(10, 10, 40, 30));

    Annotation rigid;
    // The size works the same way: the first resize from an empty size is taken, later ones are
    // not. Placing at (5, 5, 10, 10) therefore moves the annotation but keeps 80 by 60.
    rigid.setResizable(false);
    QSignalSpy geometry(&rigid, &Annotation::geometryChanged);
    rigid.resize(80, 60);
    QCOMPARE(rigid.geometry(), QRectF(0, 0, 80, 60));
    rigid.place(5, 5, 10, 10);
    QCOMPARE(rigid.geometry(), QRectF(5, 5, 80, 60));
    rigid.resize(1, 1);
    // One signal for the first resize and one for the move within place; the refused resize adds
    // none.
    QCOMPARE(geometry.count(), 2);
}

void tst_Annotation::imagesAreStoredRemovedAndClaimed()
{
    QTemporaryDir dir;
    // The upper-case suffix is deliberate: the stored name is expected to end in lower-case .png.
    const QString png = dir.filePath(QStringLiteral("Photo.PNG"));
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(png));

    Structure *structure = QueldaDocument::instance()->structure();
    Annotation *annotation = structure->createAnnotation(QStringLiteral("image"));
    structure->addAnnotation(annotation);
    const QString name = annotation->addImage(png);
    QVERIFY2(name.startsWith(QStringLiteral("annotation/")) && name.endsWith(QStringLiteral(".png")),
        qPrintable(name));
    QCOMPARE(annotation->estimateImageSize(name), QSizeF(120, 80));
    QVERIFY(annotation->imageUrl(name).isLocalFile());
    QVERIFY(QFile::exists(annotation->imageUrl(name).toLocalFile()));
    // A stored file is not stored again.
    QCOMPARE(annotation->addImage(annotation->imageUrl(name).toLocalFile()), name);
    QCOMPARE(annotation->addImage(dir.filePath(QStringLiteral("missing.png"))), QString());

    // The auction signal asks who still uses a file, and each user raises the counter through the
    // pointer. The counter is read right after the emit, so the receivers must be connected
    // directly.
    DocumentFileSystem *files = annotation->fileSystem();
    int claims = 0;
    emit files->auction(name, &claims);
    // Storing an image is not yet a claim; the annotation answers only once one of its attributes
    // names the file.
    QCOMPARE(claims, 0);
    annotation->setAttribute(QStringLiteral("image"), name);
    emit files->auction(name, &claims);
    QCOMPARE(claims, 1);

    // Removing reports whether a file really went: an unknown or empty name gives false and leaves
    // the stored image in place.
    QVERIFY(!annotation->removeImage(QStringLiteral("annotation/none.png")));
    QVERIFY(!annotation->removeImage(QString()));
    QVERIFY(annotation->removeImage(name));
    QVERIFY(!files->contains(name));
    QVERIFY(!annotation->estimateImageSize(name).isValid());
}

void tst_Annotation::imageValuesGetNamesOfTheirOwn()
{
    Annotation annotation;
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // The same picture is added twice on purpose. Each call must give a file of its own, so that
    // two users of equal pictures do not share one name.
    const QString first = annotation.addImage(QVariant::fromValue(image));
    const QString second = annotation.addImage(QVariant::fromValue(image));
    QVERIFY(first.endsWith(QStringLiteral(".jpg")));
    QVERIFY(second.endsWith(QStringLiteral(".jpg")));
    QVERIFY(first != second);
    QVERIFY(annotation.fileSystem()->contains(first));
    QVERIFY(annotation.fileSystem()->contains(second));
    // A string that leads to no image gives an empty name, the same answer as for a missing file.
    QCOMPARE(annotation.addImage(QVariant(QStringLiteral("not an image"))), QString());
}

void tst_Annotation::providerScalesStoredImages_data()
{
    // An id has the form folder/file/width. The test puts the name of the image it has just stored
    // in place of %1, since that name is not known here.
    QTest::addColumn<QSize>("stored");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QSize>("served");

    // A null QImage has the size 0 by 0, so this one value stands for a refused request in both
    // the size check and the null check.
    const QSize none(0, 0);
    // The height follows the width: 800 * 300 / 1200 = 200.
    QTest::newRow("scaled to the width") << QSize(1200, 800) << "annotation/%1/300" << QSize(300, 200);
    // The width in the id is an upper limit, so a 200 wide image is not enlarged to 300.
    QTest::newRow("narrower kept") << QSize(200, 100) << "annotation/%1/300" << QSize(200, 100);
    QTest::newRow("width zero") << QSize(1200, 800) << "annotation/%1/0" << none;
    QTest::newRow("width not a number") << QSize(1200, 800) << "annotation/%1/wide" << none;
    QTest::newRow("other folder") << QSize(1200, 800) << "image/%1/300" << none;
    QTest::newRow("two parts") << QSize(1200, 800) << "annotation/%1" << none;
    QTest::newRow("missing file") << QSize(1200, 800) << "annotation/none.png/300" << none;
    // Has three parts and a valid width, so it is the file part ".." that must get it refused.
    QTest::newRow("outside the container") << QSize(1200, 800) << "annotation/../300" << none;
}

void tst_Annotation::providerScalesStoredImages()
{
    QFETCH(QSize, stored);
    QFETCH(QString, id);
    QFETCH(QSize, served);

    Annotation annotation;
    QImage image(stored, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const QString name = annotation.addImage(QVariant::fromValue(image));
    QVERIFY(!name.isEmpty());
    // Cuts off the folder, as the rows bring their own: "annotation/x.jpg" becomes "x.jpg".
    const QString fileName = name.mid(name.indexOf(QLatin1Char('/')) + 1);

    AnnotationImageProvider provider;
    QCOMPARE(provider.imageType(), QQmlImageProviderBase::Image);
    QVERIFY(provider.flags() & QQmlImageProviderBase::ForceAsynchronousImageLoading);
    // Starts at a size that no image has, so a provider that forgets to report the size is
    // noticed.
    QSize size(-1, -1);
    // arg is called only for rows with a place marker, because QString warns when there is none to
    // fill.
    const QString fullId = id.contains(QLatin1String("%1")) ? id.arg(fileName) : id;
    // The requested 10 by 10 must have no effect; the width in the id alone decides the scaling.
    const QImage result = provider.requestImage(fullId, &size, QSize(10, 10));
    QCOMPARE(result.size(), served);
    QCOMPARE(result.isNull(), served.isEmpty());
    if (!served.isEmpty())
        QCOMPARE(size, served);
}

void tst_Annotation::providerFollowsTheContainersFolder()
{
    // A provider made before a document is replaced serves the new one's images.
    DocumentFileSystem files;
    AnnotationImageProvider provider(files.sharedFolderPath());
    // The reset has to come after the provider is made and before the image is stored. A provider
    // that kept the first folder's path would not find the file.
    files.reset();
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QString name = files.addImage(image, QStringLiteral("annotation/1.png"), QSize(), false);
    QCOMPARE(name, QStringLiteral("annotation/1.png"));
    QSize size;
    // The 40 wide image lies under the limit of 100 and comes back unscaled.
    QCOMPARE(provider.requestImage(QStringLiteral("annotation/1.png/100"), &size, QSize()).size(),
        QSize(40, 20));
}

void tst_Annotation::listStacksBackToFront()
{
    Structure *structure = QueldaDocument::instance()->structure();
    // Watches the model during the adding, moving and clearing below and fails the test when its
    // signals and rows do not fit together.
    QAbstractItemModelTester tester(structure->annotationsModel());
    QList<Annotation *> annotations;
    for (int i = 0; i < 3; ++i) {
        annotations.append(structure->createAnnotation(QStringLiteral("rectangle")));
        structure->addAnnotation(annotations.last());
    }
    // An annotation already in the list and a null pointer are both ignored, so the count stays at
    // three.
    structure->addAnnotation(annotations.first());
    structure->addAnnotation(nullptr);
    QCOMPARE(structure->annotationCount(), 3);

    Annotation *back = annotations.at(0);
    Annotation *front = annotations.at(2);
    // Index 0 is the back and the last index the front, so each end can move only the other way.
    QVERIFY(!structure->canSendToBack(back));
    QVERIFY(!structure->canBringToFront(front));
    QVERIFY(structure->canBringToFront(back));

    // Moving an annotation to where it already is must stay silent.
    QSignalSpy count(structure, &Structure::annotationCountChanged);
    structure->bringToFront(front);
    structure->sendToBack(back);
    QCOMPARE(count.count(), 0);

    // From [0, 1, 2], bringing 0 to the front gives [1, 2, 0], and sending 2 to the back then
    // gives [2, 1, 0].
    structure->bringToFront(back);
    QCOMPARE(structure->annotationAt(2), back);
    QCOMPARE(structure->annotationAt(0), annotations.at(1));
    structure->sendToBack(front);
    QCOMPARE(structure->annotationAt(0), front);
    // Each real move emits annotationCountChanged once although the number stays three, so
    // listeners can use it to notice a new order.
    QCOMPARE(count.count(), 2);
    QVERIFY(structure->annotationAt(3) == nullptr);
    QVERIFY(structure->annotationAt(-1) == nullptr);

    // Wiring survives the move.
    QSignalSpy changed(structure, &Structure::structureChanged);
    front->move(500, 500);
    QVERIFY(changed.count() >= 1);

    // An annotation outside the list can move neither way.
    Annotation single;
    QVERIFY(!structure->canBringToFront(&single));
    QVERIFY(!structure->canSendToBack(&single));

    structure->clearAnnotations();
    QCOMPARE(structure->annotationCount(), 0);
}

void tst_Annotation::removedAnnotationIsDeletedOnlyWhenOwned()
{
    Structure *structure = QueldaDocument::instance()->structure();
    QObject owner;
    auto *foreign = new Annotation(&owner);
    QPointer<Annotation> owned = structure->createAnnotation(QStringLiteral("line"));
    structure->addAnnotation(owned);
    structure->addAnnotation(foreign);
    // The parent is set again after the adding, so that the annotation surely belongs to another
    // object when it is removed, whatever addAnnotation did with it.
    foreign->setParent(&owner);

    structure->removeAnnotation(foreign);
    structure->removeAnnotation(owned);
    QCOMPARE(structure->annotationCount(), 0);
    // Deferred deletions run here; without this step an annotation handed to deleteLater would
    // still exist at the next check.
    processEvents();
    QVERIFY(owned.isNull());
    QCOMPARE(foreign->parent(), &owner);

    // Deleted elsewhere, it leaves the list.
    auto *gone = structure->createAnnotation(QStringLiteral("line"));
    structure->addAnnotation(gone);
    // The structure has to notice the destruction by itself, or its list would keep a dangling
    // pointer.
    delete gone;
    QCOMPARE(structure->annotationCount(), 0);
    QCOMPARE(structure->annotationsModel()->rowCount(), 0);
}

void tst_Annotation::boundingBoxFollowsGeometry()
{
    Structure *structure = QueldaDocument::instance()->structure();
    Annotation *first = structure->createAnnotation(QStringLiteral("oval"));
    Annotation *second = structure->createAnnotation(QStringLiteral("oval"));
    // Both get their places before they are added, so the box must take in geometry set earlier
    // and not only later changes.
    first->place(0, 0, 100, 100);
    second->place(200, 200, 50, 50);
    structure->addAnnotation(first);
    structure->addAnnotation(second);
    // The box may be worked out with a delay, so it is polled for up to 30 seconds. It joins 0 to
    // 100 with 200 to 250 on both axes, which gives 0 to 250.
    QTRY_COMPARE_WITH_TIMEOUT(structure->annotationsBoundingBox(), QRectF(0, 0, 250, 250), 30000);

    // Reordering first shows that a moved entry still updates the box. It now spans from 200,
    // where the second one begins, to 500, where the first one ends, so 300 each way.
    structure->bringToFront(first);
    first->move(400, 400);
    QTRY_COMPARE_WITH_TIMEOUT(
        structure->annotationsBoundingBox(), QRectF(200, 200, 300, 300), 30000);
}

void tst_Annotation::adoptedAnnotationKnowsItsStructure()
{
    Structure *structure = QueldaDocument::instance()->structure();
    // Made without a parent, it has no structure until addAnnotation adopts it, which is announced
    // exactly once.
    auto *annotation = new Annotation;
    QCOMPARE(annotation->structure(), nullptr);
    QSignalSpy changed(annotation, &Annotation::structureChanged);
    structure->addAnnotation(annotation);
    QCOMPARE(annotation->structure(), structure);
    QCOMPARE(changed.count(), 1);

    // Read back from a document, the annotations know the structure too.
    const QJsonObject json = QObjectSerializer::toJson(structure);
    Structure copy;
    QVERIFY(QObjectSerializer::fromJson(json, &copy));
    QCOMPARE(copy.annotationCount(), 1);
    QCOMPARE(copy.annotationAt(0)->structure(), &copy);
}

void tst_Annotation::structureStoresAnnotations()
{
    Structure *structure = QueldaDocument::instance()->structure();
    Annotation *text = structure->createAnnotation(QStringLiteral("text"));
    text->place(10, 20, 300, 40);
    text->setAttribute(QStringLiteral("text"), QStringLiteral("Act two turns here"));
    structure->addAnnotation(text);
    Annotation *line = structure->createAnnotation(QStringLiteral("line"));
    line->place(0, 100, 500, 4);
    structure->addAnnotation(line);

    const QJsonObject json = QObjectSerializer::toJson(structure);
    const QJsonArray stored = json.value(QStringLiteral("annotations")).toArray();
    // The array keeps the stacking order, back to front, so the text annotation comes first here
    // and in the copy.
    QCOMPARE(stored.size(), 2);
    QCOMPARE(stored.at(0)[QStringLiteral("type")].toString(), QStringLiteral("text"));

    Structure copy;
    QVERIFY(QObjectSerializer::fromJson(json, &copy));
    QCOMPARE(copy.annotationCount(), 2);
    QCOMPARE(copy.annotationAt(0)->type(), QStringLiteral("text"));
    QCOMPARE(copy.annotationAt(0)->geometry(), QRectF(10, 20, 300, 40));
    // The attributes are compared as a whole, which covers the edited text as well as the
    // untouched defaults.
    QCOMPARE(copy.annotationAt(0)->attributes(), text->attributes());
    QCOMPARE(copy.annotationAt(1)->metaData(), line->metaData());
    // Being a child of the copy makes a restored annotation owned, so removing it there would also
    // delete it.
    QCOMPARE(copy.annotationAt(1)->parent(), &copy);
}

void tst_Annotation::savedDefaultsSkipUncachedAttributes()
{
    Annotation annotation;
    annotation.setType(QStringLiteral("text"));
    annotation.setAttribute(QStringLiteral("fontSize"), 30);
    // Both attributes are changed, but only the font size may become a default. The edited text
    // belongs to this one annotation, and the default stays "Text".
    annotation.setAttribute(QStringLiteral("text"), QStringLiteral("Edited"));
    annotation.saveAttributesAsDefault();

    const QJsonObject saved = readJsonFile(AnnotationMetaData::userCopyPath());
    QCOMPARE(metaDataDefault(saved, QStringLiteral("text"), QStringLiteral("fontSize")),
        QJsonValue(30));
    QCOMPARE(metaDataDefault(saved, QStringLiteral("text"), QStringLiteral("text")),
        QJsonValue(QStringLiteral("Text")));

    // A new annotation gets 30 without any reload, so saving must change the metadata in memory as
    // well as the file.
    Annotation next;
    next.setType(QStringLiteral("text"));
    QCOMPARE(next.attributes().value(QStringLiteral("fontSize")).toInt(), 30);
}

QTEST_MAIN(tst_Annotation)
#include "tst_annotation.moc"
