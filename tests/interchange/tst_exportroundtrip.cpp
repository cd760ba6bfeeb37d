#include "interchangetesting.h"
#include "../testsupport.h"

#include "interchange/abstractexporter.h"

#include <QtTest>

using namespace InterchangeTesting;

// Real screenplays imported, exported and imported again: the second import
// must give back every scene and every paragraph with its type and text.
class tst_ExportRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();

private:
    QTemporaryDir m_dir;
};

namespace {

// Scene headings, then per paragraph its type, its text and its side in a
// dual dialogue. Both formats carry printed text, so the colon printed after
// a shot or transition comes back as part of its text and is left out here;
// breaks, scene numbers and alignments are not compared.
QStringList exportRoundTripShape()
{
    QStringList shape;
    Screenplay *screenplay = QueldaDocument::instance()->screenplay();
    for (int row = 0; row < screenplay->elementCount(); ++row) {
        Scene *scene = screenplay->elementAt(row)->scene();
        if (scene == nullptr)
            continue;
        shape << QStringLiteral("Scene:")
                + (scene->heading()->isEnabled() ? scene->heading()->text() : QStringLiteral("-"));
        for (int i = 0; i < scene->elementCount(); ++i) {
            SceneElement *paragraph = scene->elementAt(i);
            QString text = paragraph->text();
            if (paragraph->type() == SceneElement::Shot
                || paragraph->type() == SceneElement::Transition) {
                while (text.endsWith(QLatin1Char(':')))
                    text.chop(1);
            }
            QString line = QStringLiteral("  ") + paragraphTypeName(paragraph->type())
                + QLatin1Char(':') + text;
            if (SceneDualDialogue *dual = scene->findDualDialogue(paragraph))
                line += dual->rightElements().contains(paragraph) ? QStringLiteral(" [dual right]")
                                                                  : QStringLiteral(" [dual left]");
            shape << line;
        }
    }
    return shape;
}

} // namespace

void tst_ExportRoundTrip::roundTrip_data()
{
    QTest::addColumn<QString>("importFormat");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("exportFormat");

    const QList<QPair<QString, QString>> sources = {
        { QStringLiteral("Fountain"), QStringLiteral("brick-and-steel.fountain") },
        { QStringLiteral("Fountain"), QStringLiteral("the-last-birthday-card.fountain") },
        { QStringLiteral("Fountain"), QStringLiteral("cyrillic.fountain") },
        { QStringLiteral("Final Draft"), QStringLiteral("testfdx-finaldraft.fdx") },
        { QStringLiteral("Open Screenplay Format"), QStringLiteral("screenplay-sample.osf") },
    };
    for (const auto &source : sources) {
        for (const QString &target :
            { QStringLiteral("Final Draft"), QStringLiteral("Open Screenplay Format") }) {
            const QString row = source.second + QStringLiteral(" via ") + target;
            QTest::newRow(qPrintable(row)) << source.first << source.second << target;
        }
    }
}

void tst_ExportRoundTrip::roundTrip()
{
    QFETCH(QString, importFormat);
    QFETCH(QString, fileName);
    QFETCH(QString, exportFormat);

    clearDocument();
    const ImportResult first = importFile(importFormat, TestSupport::screenplayPath(fileName));
    QVERIFY2(first.success, qPrintable(first.errorMessage));

    const QStringList shape = exportRoundTripShape();
    const QMap<QString, int> counts = paragraphCounts();
    QVERIFY(counts.value(QStringLiteral("Scene")) > 0);

    AbstractExporter *exporter
        = QueldaDocument::instance()->createExporter(QStringLiteral("Screenplay/") + exportFormat);
    QVERIFY(exporter != nullptr);
    exporter->setFileName(m_dir.filePath(QStringLiteral("round-trip")));
    const QString exported = exporter->fileName();
    QVERIFY2(exporter->write(), qPrintable(Aggregation::errorReport(exporter)->errorMessage()));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    clearDocument();
    const ImportResult second = importFile(exportFormat, exported);
    QVERIFY2(second.success, qPrintable(second.errorMessage));

    QCOMPARE(paragraphCounts(), counts);
    QCOMPARE(exportRoundTripShape(), shape);
}

QTEST_GUILESS_MAIN(tst_ExportRoundTrip)

#include "tst_exportroundtrip.moc"
