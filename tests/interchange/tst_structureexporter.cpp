/*
 * Checks the exporter that prints the structure canvas: how the structure creates it, what it
 * takes from the canvas when constructed, and what write() yields. One test reads a finished PDF
 * back, another expects a refusal with a message and no file. The tests share the singleton
 * document, which init() resets to an index card canvas before each of them.
 */
#include "core/aggregation.h"
#include "core/errorreport.h"
#include "document/queldadocument.h"
#include "interchange/structureexporter.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/screenplay.h"
#include "model/structure/structure.h"
#include "model/structure/structureelement.h"

#include <QFile>
#include <QPdfDocument>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

class tst_StructureExporter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void createdByTheStructure();
    void featuredImageFollowsTheCanvasAtCreation();
    void writesOnePage();
    void refusesSynopsisCanvas();

private:
    Structure *structure() const { return QueldaDocument::instance()->structure(); }
    QTemporaryDir m_dir;
};

void tst_StructureExporter::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // On Unix, Qt takes the home directory from HOME, so paths derived from it land in the
    // temporary directory.
    qputenv("HOME", m_dir.path().toLocal8Bit());
}

void tst_StructureExporter::init()
{
    QueldaDocument::instance()->reset();
    // Delivers deletions still pending from the reset or the previous test, so that old objects do
    // not linger into the next one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // refusesSynopsisCanvas() leaves another mode behind, so the mode is set anew each time.
    structure()->setCanvasUIMode(Structure::IndexCardUI);
}

void tst_StructureExporter::createdByTheStructure()
{
    QPointer<AbstractExporter> exporter
        = qobject_cast<AbstractExporter *>(structure()->createExporterObject());
    QVERIFY(qobject_cast<StructureExporter *>(exporter) != nullptr);
    QCOMPARE(exporter->parent(), structure());
    QCOMPARE(exporter->document(), QueldaDocument::instance());
    QVERIFY(exporter->fileName().endsWith(QStringLiteral(".pdf")));
    QCOMPARE(exporter->format(), QStringLiteral("Structure/Screenplay Structure"));
    QVERIFY(exporter->requiresConfiguration());
    QVERIFY(!exporter->canCopyToClipboard());
    // Nothing is written in this test, so the exporter is ended here instead of by write().
    exporter->discard();
}

void tst_StructureExporter::featuredImageFollowsTheCanvasAtCreation()
{
    structure()->setIndexCardContent(Structure::FeaturedPhoto);
    StructureExporter photos;
    QVERIFY(photos.isPreferFeaturedImage());
    structure()->setIndexCardContent(Structure::Synopsis);
    // The preference is read once, on construction: the first exporter keeps it after the canvas
    // changes, and only the second sees the new content type.
    QVERIFY(photos.isPreferFeaturedImage());
    StructureExporter synopses;
    QVERIFY(!synopses.isPreferFeaturedImage());
}

void tst_StructureExporter::writesOnePage()
{
    QueldaDocument::instance()->screenplay()->setTitle(QStringLiteral("Rain"));
    for (int i = 0; i < 3; ++i) {
        auto *card = new StructureElement(structure());
        card->setScene(new Scene(card));
        card->setTitle(QStringLiteral("Card %1").arg(i + 1));
        // The three cards stand side by side at x = 5000, 5400 and 5800.
        card->setPosition(QPointF(5000 + i * 400, 5000));
        structure()->addElement(card);
    }

    auto *exporter = new StructureExporter;
    exporter->setDocument(QueldaDocument::instance());
    const QString path = m_dir.filePath(QStringLiteral("structure.pdf"));
    exporter->setFileName(path);
    QVERIFY(exporter->write());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QPdfDocument pdf;
    QCOMPARE(pdf.load(path), QPdfDocument::Error::None);
    QCOMPARE(pdf.pageCount(), 1);
    QCOMPARE(pdf.metaData(QPdfDocument::MetaDataField::Title).toString(),
        QStringLiteral("Rain - Structure"));
    // The extracted text breaks lines and words at will.
    const QString text = pdf.getAllText(0).text().remove(QRegularExpression(QStringLiteral("\\s")));
    // With white space stripped, "Card 3" reads "Card3". Finding the last card shows that the row
    // was not cut off on the single page.
    QVERIFY(text.contains(QStringLiteral("Card3")));
}

void tst_StructureExporter::refusesSynopsisCanvas()
{
    structure()->setCanvasUIMode(Structure::SynopsisEditorUI);
    auto *exporter = new StructureExporter;
    // Fetched before write() and read before deferred deletions are delivered, while exporter and
    // report still exist.
    QPointer<ErrorReport> report = Aggregation::errorReport(exporter);
    exporter->setDocument(QueldaDocument::instance());
    const QString path = m_dir.filePath(QStringLiteral("synopsis.pdf"));
    exporter->setFileName(path);
    QVERIFY(!exporter->write());
    QCOMPARE(report->errorMessage(),
        QStringLiteral("Only index card based structures can be exported."));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The refusal must come before the output file is created, or an empty file would be left at
    // the path.
    QVERIFY(!QFile::exists(path));
}

QTEST_MAIN(tst_StructureExporter)
#include "tst_structureexporter.moc"
