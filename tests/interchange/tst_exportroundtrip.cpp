#include "interchangetesting.h"
#include "../testsupport.h"

#include "document/abstractexporter.h"

#include <QRegularExpression>
#include <QXmlStreamReader>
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
    void twoTrips_data();
    void twoTrips();
    void charactersXmlForbidsAreReplaced_data();
    void charactersXmlForbidsAreReplaced();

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

// What a format keeps of the script: per scene its heading, per paragraph
// its type, its printed text with the emphasis on it as markers, its side in
// a dual dialogue and, where the format carries it, its alignment (Fountain
// only centres, Open Screenplay Format paragraphs carry none; the left
// alignment Final Draft writes is the default).
QStringList keptScript(const QString &format)
{
    QStringList kept;
    Screenplay *screenplay = QueldaDocument::instance()->screenplay();
    for (int row = 0; row < screenplay->elementCount(); ++row) {
        Scene *scene = screenplay->elementAt(row)->scene();
        if (scene == nullptr)
            continue;
        kept << QStringLiteral("Scene:")
                + (scene->heading()->isEnabled() ? scene->heading()->text() : QStringLiteral("-"));
        for (int i = 0; i < scene->elementCount(); ++i) {
            SceneElement *paragraph = scene->elementAt(i);
            QString line = QStringLiteral("  ") + paragraphTypeName(paragraph->type())
                + QLatin1Char(':') + printedMarkedText(paragraph);
            const Qt::Alignment horizontal = format == QLatin1String("Open Screenplay Format")
                ? Qt::Alignment()
                : paragraph->alignment() & Qt::AlignHorizontal_Mask;
            if (horizontal == Qt::AlignHCenter)
                line += QStringLiteral(" [centre]");
            else if (horizontal == Qt::AlignRight && format != QLatin1String("Fountain"))
                line += QStringLiteral(" [right]");
            if (SceneDualDialogue *dual = scene->findDualDialogue(paragraph))
                line += dual->rightElements().contains(paragraph) ? QStringLiteral(" [dual right]")
                                                                  : QStringLiteral(" [dual left]");
            kept << line;
        }
    }
    return kept;
}

// A script this test writes itself: a cue with no speech under it (a sung line follows), which
// none of the shared files has.
QString cueWithoutSpeechScript(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("cue-without-speech.fountain"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("INT. PARTY - NIGHT\n\nThe lights go out.\n\nMCCABE\n~Happy birthday to you!\n\n"
                   "ANN\nBlow them out.\n");
    return path;
}

// The shared real files, each with the format it is imported as.
QList<QPair<QString, QString>> sharedScreenplays()
{
    return {
        { QStringLiteral("Fountain"), QStringLiteral("brick-and-steel.fountain") },
        { QStringLiteral("Fountain"), QStringLiteral("the-last-birthday-card.fountain") },
        { QStringLiteral("Fountain"), QStringLiteral("cyrillic.fountain") },
        { QStringLiteral("Final Draft"), QStringLiteral("testfdx-finaldraft.fdx") },
        { QStringLiteral("Open Screenplay Format"), QStringLiteral("screenplay-sample.osf") },
    };
}

QByteArray exportedScript(const QString &format, const QString &fileName, QString *path)
{
    AbstractExporter *exporter
        = QueldaDocument::instance()->createExporter(QStringLiteral("Screenplay/") + format);
    if (exporter == nullptr)
        return QByteArray();
    exporter->setFileName(fileName);
    *path = exporter->fileName();
    const bool written = exporter->write();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QFile file(*path);
    if (!written || !file.open(QIODevice::ReadOnly))
        return QByteArray();
    // Every export is given new ids.
    static const QRegularExpression ids(QStringLiteral("uuid=\"[^\"]*\""));
    return QString::fromUtf8(file.readAll()).replace(ids, QStringLiteral("uuid")).toUtf8();
}

} // namespace

void tst_ExportRoundTrip::roundTrip_data()
{
    QTest::addColumn<QString>("importFormat");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("exportFormat");

    const QList<QPair<QString, QString>> sources = sharedScreenplays();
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

// Two trips through a format give back the same script and the same file:
// nothing is lost and nothing grows from trip to trip.
void tst_ExportRoundTrip::twoTrips_data()
{
    QTest::addColumn<QString>("importFormat");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("format");

    const QList<QPair<QString, QString>> sources = sharedScreenplays();
    for (const auto &source : sources) {
        for (const QString &format : { QStringLiteral("Fountain"), QStringLiteral("Final Draft"),
                 QStringLiteral("Open Screenplay Format") }) {
            // Its "ANGLE ON" shot is no shot word of Fountain: the first trip
            // makes it an action, which the second writes as one.
            if (format == QLatin1String("Fountain")
                && source.second == QLatin1String("screenplay-sample.osf"))
                continue;
            const QString row = source.second + QStringLiteral(" via ") + format;
            QTest::newRow(qPrintable(row)) << source.first << source.second << format;
        }
    }
    QTest::newRow("cue without speech via Fountain")
        << QStringLiteral("Fountain") << cueWithoutSpeechScript(m_dir) << QStringLiteral("Fountain");
}

void tst_ExportRoundTrip::twoTrips()
{
    QFETCH(QString, importFormat);
    QFETCH(QString, fileName);
    QFETCH(QString, format);

    clearDocument();
    const QString source
        = QDir::isAbsolutePath(fileName) ? fileName : TestSupport::screenplayPath(fileName);
    const ImportResult original = importFile(importFormat, source);
    QVERIFY2(original.success, qPrintable(original.errorMessage));
    const QStringList script = keptScript(format);

    QString first;
    const QByteArray firstExport
        = exportedScript(format, m_dir.filePath(QStringLiteral("first")), &first);
    QVERIFY(!firstExport.isEmpty());

    clearDocument();
    const ImportResult trip = importFile(format, first);
    QVERIFY2(trip.success, qPrintable(trip.errorMessage));
    QCOMPARE(keptScript(format), script);

    QString second;
    QCOMPARE(
        exportedScript(format, m_dir.filePath(QStringLiteral("second")), &second), firstExport);
}

void tst_ExportRoundTrip::charactersXmlForbidsAreReplaced_data()
{
    QTest::addColumn<QString>("format");

    QTest::newRow("Final Draft") << "Final Draft";
    QTest::newRow("Open Screenplay Format") << "Open Screenplay Format";
}

void tst_ExportRoundTrip::charactersXmlForbidsAreReplaced()
{
    QFETCH(QString, format);

    // Fountain import keeps control characters and the two non-characters: in a title, a
    // heading, a cue and an action.
    const QString odd = QStringLiteral("\u0001\u000b\u001f\uFFFE\uFFFF");
    const QString fountain = QStringLiteral("Title: Odd") + odd + QStringLiteral("\n\nINT. ROOM")
        + odd + QStringLiteral(" - DAY\n\nANNA") + odd + QStringLiteral("\nHi") + odd
        + QStringLiteral(".\n\nShe waits") + odd + QStringLiteral(".\n");
    clearDocument();
    const ImportResult first = importFile(
        QStringLiteral("Fountain"), writeFile(m_dir, "odd.fountain", fountain.toUtf8()));
    QVERIFY2(first.success, qPrintable(first.errorMessage));
    QVERIFY(documentDigest().join(QLatin1Char('\n')).contains(QChar(0xFFFE)));

    QString path;
    QVERIFY(!exportedScript(format, m_dir.filePath(QStringLiteral("odd")), &path).isEmpty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QXmlStreamReader reader(bytes);
    while (!reader.atEnd())
        reader.readNext();
    QVERIFY2(!reader.hasError(),
        qPrintable(reader.errorString() + QStringLiteral(" in: ")
            + QString::fromUtf8(bytes.split('\n').value(reader.lineNumber() - 1))));

    // Each forbidden character became a replacement character, and the file reads back.
    const QString replaced = QString(odd.size(), QChar::ReplacementCharacter);
    QVERIFY(QString::fromUtf8(bytes).contains(QStringLiteral("She waits") + replaced));
    clearDocument();
    const ImportResult again = importFile(format, path);
    QVERIFY2(again.success, qPrintable(again.errorMessage));
    QVERIFY2(documentDigest().contains(QStringLiteral("  Action:She waits") + replaced + "."),
        qPrintable(documentDigest().join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(tst_ExportRoundTrip)

#include "tst_exportroundtrip.moc"
