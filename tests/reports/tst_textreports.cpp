#include "../interchange/interchangetesting.h"
#include "reports/locationreport.h"
#include "reporttesting.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

using namespace InterchangeTesting;
using namespace ReportTesting;

// Gives tests the protected steps of a report.
template <typename Report> class Open : public Report
{
public:
    Open() { this->setDocument(QueldaDocument::instance()); }
    using Report::doGenerate;
};

namespace {

QStringList blockTexts(const QTextDocument &document)
{
    QStringList ret;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        ret << block.text();
    return ret;
}

// A scene on the structure canvas only.
void addCardOnly(const QString &heading)
{
    Structure *structure = QueldaDocument::instance()->structure();
    auto *card = new StructureElement(structure);
    auto *scene = new Scene(card);
    card->setScene(scene);
    structure->addElement(card);
    scene->heading()->parseFrom(heading);
}

} // namespace

class tst_TextReports : public QObject
{
    Q_OBJECT

private slots:
    void locations();
};

void tst_TextReports::locations()
{
    clearDocument();
    const QString forty = QString("x").repeated(40);
    const QString fortyOne = QString("The attic is full of old trunks and dust.");
    QCOMPARE(fortyOne.length(), 41);
    addScene("INT. ATTIC - DAY", { "Action:Dust." })->scene()->setSynopsis(fortyOne);
    addScene("INT. ATTIC - NIGHT", { "Action:Dark." })->scene()->setSynopsis(forty);
    addScene("INT. ATTIC - DAY", { "Action:Again." });
    addScene("EXT. ATTIC - DAY", { "Action:Roof." })->scene()->setSynopsis("Up.");
    addScene("INT. BEDROOM - DAY", { "Action:Gone." })->setOmitted(true);
    addCardOnly("EXT. ZOO - DAY");
    QueldaDocument::instance()->screenplay()->evaluateSceneNumbers();
    Structure *structure = QueldaDocument::instance()->structure();
    QTRY_COMPARE(structure->allLocations(), QStringList({ "ATTIC", "BEDROOM", "ZOO" }));

    Open<LocationReport> report;
    QTextDocument document;
    QVERIFY(report.doGenerate(&document));
    const QStringList blocks = blockTexts(document);
    QCOMPARE(blocks.mid(0, 2), QStringList({ "Untitled Screenplay", "Location Report" }));
    QVERIFY(blocks.at(2).startsWith("This report was generated using Quelda"));
    QCOMPARE(blocks.mid(3),
        QStringList({ "ATTIC (4 occurrences)", "EXT (1)", "EXT. ATTIC - DAY (1)", "Scene #4: Up.",
            "INT (3)", "INT. ATTIC - DAY (2)", "Scene #1: " + fortyOne.left(37) + "...",
            "Scene #3: ", "INT. ATTIC - NIGHT (1)", "Scene #2: " + forty,
            // Omitted only: counted, nothing under it. The canvas-only zoo is left out.
            "BEDROOM (1 occurrences)" }));

    QTextBlock block = document.findBlockByNumber(3);
    QCOMPARE(block.blockFormat().topMargin(), 20.0);
    QCOMPARE(block.charFormat().fontPointSize(), 15.0);
    QCOMPARE(document.findBlockByNumber(4).blockFormat().indent(), 1);
    QCOMPARE(document.findBlockByNumber(5).blockFormat().indent(), 2);
    QCOMPARE(document.findBlockByNumber(6).blockFormat().indent(), 3);
}

QTEST_MAIN(tst_TextReports)

#include "tst_textreports.moc"
