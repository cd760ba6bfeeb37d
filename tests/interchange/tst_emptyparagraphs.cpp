/*
 * Writes one scene with empty parentheticals through each of seven screenplay exporters and checks
 * that no "()" reaches the output. Each data row names a format, which selects the exporter, the
 * way the result is read back and the name of the file. exportedText() hides the differences
 * between PDF, zipped and plain text files, and reports a failure as a short text in angle
 * brackets instead of failing the test itself.
 */
#include "core/zipfunctions.h"
#include "document/abstractexporter.h"
#include "interchangetesting.h"
#include "languages/languageengine.h"
#include "model/screenplay/scenedualdialogue.h"
#include "textexporttesting.h"

#include <QFile>
#include <QFileInfo>
#include <QPdfDocument>
#include <QTemporaryDir>
#include <QtTest>

using namespace InterchangeTesting;

// An empty paragraph holds nothing to print: no exporter writes the brackets of an empty
// parenthetical, the one a writer leaves at the end of a dual dialogue or inside a speech.
class tst_EmptyParagraphs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void exportedWithoutBrackets_data();
    void exportedWithoutBrackets();

private:
    // The text of the exported file as a reader of it sees it.
    QString exportedText(const QString &format, const QString &fileName);

    QTemporaryDir m_dir;
};

void tst_EmptyParagraphs::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QCoreApplication::setApplicationName(QStringLiteral("Quelda"));
    QVERIFY(LanguageEngine::instance() != nullptr);
}

void tst_EmptyParagraphs::exportedWithoutBrackets_data()
{
    QTest::addColumn<QString>("format");
    // The row name is also the last part of the exporter's name, as in "Screenplay/Fountain", so
    // it has to match exactly.
    for (const char *format : { "PDF", "Final Draft", "Fountain", "Open Screenplay Format", "HTML",
             "Open Document Format", "Text File" })
        QTest::newRow(format) << QString::fromLatin1(format);
}

void tst_EmptyParagraphs::exportedWithoutBrackets()
{
    QFETCH(QString, format);

    clearDocument();
    // The brackets the editor writes into an empty parenthetical, one left as typed, and
    // brackets left in a paragraph that was a parenthetical once.
    ScreenplayElement *entry = addScene(QStringLiteral("EXT. PATIO - DAY"),
        { QStringLiteral("Character:STEEL"), QStringLiteral("Dialogue:Screw retirement."),
            QStringLiteral("Parenthetical:"), QStringLiteral("Dialogue:For good."),
            QStringLiteral("Character:BRICK"), QStringLiteral("Dialogue:Screw retirement."),
            QStringLiteral("Parenthetical:()"), QStringLiteral("Action:They drink."),
            QStringLiteral("Action:()") });
    Scene *scene = entry->scene();
    // Pairs the speech of STEEL, which starts at element 0, with that of BRICK, which starts at
    // element 4.
    QVERIFY(scene->createDualDialogue(scene->elementAt(0)) != nullptr);
    // Element 6 is the "()" after BRICK's line. It has to belong to the dual dialogue, or the case
    // of an empty parenthetical at its end would not be tested.
    QCOMPARE(scene->findDualDialogue(scene->elementAt(6)), scene->dualDialogues().first());

    const QString text = exportedText(format, m_dir.filePath(format));
    // These two lines must be found first: a failure text such as "<not written>" has no "()" in
    // it and would otherwise pass the last check.
    QVERIFY2(text.contains(QStringLiteral("For good.")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("They drink.")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("()")), qPrintable(text));
}

QString tst_EmptyParagraphs::exportedText(const QString &format, const QString &fileName)
{
    AbstractExporter *exporter
        = QueldaDocument::instance()->createExporter(QStringLiteral("Screenplay/") + format);
    if (exporter == nullptr)
        return QStringLiteral("<no exporter>");
    exporter->setFileName(fileName);
    // Read back because the exporter may adjust the name it was given, and kept because the
    // exporter is not to be used after the next steps.
    const QString path = exporter->fileName();
    const bool written = exporter->write();
    // Carries out deletions queued with deleteLater(), which would otherwise wait for an event
    // loop. The path and the result of write() were taken before, as the exporter may be gone now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!written)
        return QStringLiteral("<not written>");

    if (format == QLatin1String("PDF")) {
        QPdfDocument pdf;
        if (pdf.load(path) != QPdfDocument::Error::None)
            return QStringLiteral("<no PDF>");
        QString text;
        for (int page = 0; page < pdf.pageCount(); ++page)
            text += pdf.getAllText(page).text() + QLatin1Char('\n');
        return text;
    }
    // An ODF file is a zip archive with its text in content.xml, so searching its raw bytes for
    // brackets would tell nothing.
    if (format == QLatin1String("Open Document Format")) {
        QTemporaryDir unzipped;
        if (!unzipToFolder(QFileInfo(path), unzipped))
            return QStringLiteral("<not a zip>");
        QFile content(unzipped.filePath(QStringLiteral("content.xml")));
        if (!content.open(QIODevice::ReadOnly))
            return QStringLiteral("<no content.xml>");
        return TextExportTesting::odfParagraphs(content.readAll()).join(QLatin1Char('\n'));
    }
    // The other formats are read as they are, markup included, so "()" must not turn up anywhere
    // in the file.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll())
                                          : QStringLiteral("<unreadable>");
}

QTEST_MAIN(tst_EmptyParagraphs)

#include "tst_emptyparagraphs.moc"
