/*
 * Checks the report text that characters and the structure write through a QTextCursor: profile
 * tables, summaries, notes and the list of names. The tests add characters or scene elements to
 * the shared document, write into a local QTextDocument and then read its blocks, tables and
 * formats back. Names reach the structure through the event loop, so tests that need the full list
 * wait for it before writing.
 */
#include <QtTest>

#include "screenplaytesting.h"

#include "model/notebook/note.h"
#include "model/notebook/notes.h"
#include "model/screenplay/sceneelement.h"
#include "model/structure/character.h"

#include <QImage>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

using namespace ModelTesting;
using namespace ScreenplayTesting;

// QtTest runs init() before each test function and before each data row, so no row sees the
// characters of an earlier one.
class tst_StructureReport : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void profileTableWithoutPhoto();
    void keyPhotoIsRegisteredUnderItsUrl();
    void summaryAndNotesFollowTheOptions_data();
    void summaryAndNotesFollowTheOptions();

    void structureWritesNothingWithoutNoteKinds();
    void storyNotesWithoutCharacters();
    void namesAndProfilesFollowTheirOwnOrders();
    void namesWithoutSheetsGetNoProfile();

private:
    // Looked up on each call, so no test depends on the same Structure surviving emptyDocument().
    static Structure *structure() { return QueldaDocument::instance()->structure(); }
    static QTextTable *firstTable(QTextDocument *document);
    // Lives as long as the test object and deletes the saved photo along with the directory.
    QTemporaryDir m_dir;
};

void tst_StructureReport::init()
{
    emptyDocument();
}

// Looks only at direct children of the root frame, in document order. A table nested in another
// table or frame is not found, and a document without tables gives null.
QTextTable *tst_StructureReport::firstTable(QTextDocument *document)
{
    for (QTextFrame *frame : document->rootFrame()->childFrames())
        if (auto *table = qobject_cast<QTextTable *>(frame))
            return table;
    return nullptr;
}

void tst_StructureReport::profileTableWithoutPhoto()
{
    Character *anna = structure()->addCharacter(QStringLiteral("Anna"));
    anna->setDesignation(QStringLiteral("Lead"));
    anna->setTags({ "hero", "kid" });
    anna->setGender(QStringLiteral("F"));

    QTextDocument document;
    QTextCursor cursor(&document);
    anna->writeToTextCursor(cursor, {});

    // Default options write the name in upper case as a plain paragraph, with heading level 0.
    QCOMPARE(document.firstBlock().text(), QStringLiteral("ANNA"));
    QCOMPARE(document.firstBlock().blockFormat().headingLevel(), 0);
    QTextTable *table = firstTable(&document);
    QVERIFY(table);
    QCOMPARE(table->rows(), 6);
    QCOMPARE(table->columns(), 2);
    QStringList labels;
    for (int row = 0; row < 6; ++row)
        labels.append(table->cellAt(row, 0).firstCursorPosition().block().text());
    // Fields without a value keep their row and show the bare label, so the row count stays at
    // six. The type reads Human although the test sets none.
    QCOMPARE(labels, QStringList({ "Role: Lead", "Tags: hero, kid", "Aliases: ", "Type: Human",
                         "Age: ", "Height: " }));
    QCOMPARE(table->cellAt(3, 1).firstCursorPosition().block().text(), QStringLiteral("Gender: F"));
    // The cursor must end up behind the table, or whatever the caller writes next would land
    // inside its last cell.
    QVERIFY(cursor.position() > table->lastPosition());
}

void tst_StructureReport::keyPhotoIsRegisteredUnderItsUrl()
{
    QVERIFY(m_dir.isValid());
    const QString path = m_dir.filePath(QStringLiteral("ab.png"));
    // Twice as wide as high: the report is expected to show it at 120 by 60, enlarged with its
    // proportions kept.
    QImage image(60, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(path));

    for (const char *name : { "W", "X", "Y" })
        structure()->addCharacter(QString::fromLatin1(name));
    Character *ab = structure()->addCharacter(QStringLiteral("AB"));
    ab->addPhoto(path);
    QVERIFY(ab->hasKeyPhoto());

    QTextDocument document;
    QTextCursor cursor(&document);
    ab->writeToTextCursor(cursor, {});

    // A and B are 0x41 and 0x42 in ASCII, and AB is the fourth character added, index 3 from zero,
    // which matches the two parts of this URL.
    const QUrl url(QStringLiteral("character://4142/3"));
    // The text holds just the image name; the pixels are found through the resource stored under
    // the same URL.
    QVERIFY(document.resource(QTextDocument::ImageResource, url).isValid());
    QTextTable *table = firstTable(&document);
    QVERIFY(table);
    QCOMPARE(table->columns(), 3);
    // The photo cell is merged over all six rows, so asking for row 5 still returns it. The labels
    // therefore move one column to the right, to column 1.
    QCOMPARE(table->cellAt(5, 0).rowSpan(), 6);
    QCOMPARE(table->cellAt(0, 1).firstCursorPosition().block().text(), QStringLiteral("Role: "));
    const QTextCursor imageCursor = table->cellAt(0, 0).firstCursorPosition();
    // An inline image is a text fragment whose format carries its name and size. The iterator must
    // be checked before fragment() is called on it.
    QTextBlock::iterator it = imageCursor.block().begin();
    QVERIFY(!it.atEnd());
    const QTextImageFormat format = it.fragment().charFormat().toImageFormat();
    QCOMPARE(format.name(), QStringLiteral("character://4142/3"));
    QCOMPARE(format.width(), 120.0);
    QCOMPARE(format.height(), 60.0);
}

void tst_StructureReport::summaryAndNotesFollowTheOptions_data()
{
    QTest::addColumn<QJsonValue>("summary");
    QTest::addColumn<bool>("notes");
    QTest::addColumn<bool>("summaryHeading");
    QTest::addColumn<bool>("noteWritten");

    QTest::newRow("text summary and notes") << QJsonValue("Brave.") << true << true << true;
    // A null value and an empty object both count as no summary: the heading is dropped as well,
    // while the notes are still written.
    QTest::newRow("null summary") << QJsonValue() << true << false << true;
    QTest::newRow("empty object summary") << QJsonValue(QJsonObject()) << true << false << true;
    QTest::newRow("notes off") << QJsonValue("Brave.") << false << true << false;
}

void tst_StructureReport::summaryAndNotesFollowTheOptions()
{
    QFETCH(QJsonValue, summary);
    QFETCH(bool, notes);
    QFETCH(bool, summaryHeading);
    QFETCH(bool, noteWritten);

    Character *anna = structure()->addCharacter(QStringLiteral("Anna"));
    anna->setSummary(summary);
    anna->notes()->addCheckListNote()->setTitle(QStringLiteral("Wardrobe"));
    Note *text = anna->notes()->addTextNote();
    text->setTitle(QStringLiteral("Backstory"));

    Character::WriteOptions options;
    options.headingLevel = 2;
    // Both options take the same flag, so the checklist note and the text note appear or vanish
    // together.
    options.includeTextNotes = notes;
    options.includeFormNotes = notes;
    QTextDocument document;
    QTextCursor cursor(&document);
    anna->writeToTextCursor(cursor, options);

    const QString plain = document.toPlainText();
    // Blocks are joined by line breaks in plain text, so this matches a paragraph that is exactly
    // the heading.
    QCOMPARE(plain.contains(QStringLiteral("\nSummary\n")), summaryHeading);
    QCOMPARE(plain.contains(QStringLiteral("Backstory")), noteWritten);
    QCOMPARE(plain.contains(QStringLiteral("Wardrobe")), noteWritten);
    if (summaryHeading) {
        const QTextBlock heading = document.find(QStringLiteral("Summary")).block();
        // The summary sits one level below the character's own heading: 2 + 1 = 3.
        QCOMPARE(heading.blockFormat().headingLevel(), 3);
        QVERIFY(plain.contains(QStringLiteral("Brave.")));
    }
}

void tst_StructureReport::structureWritesNothingWithoutNoteKinds()
{
    structure()->addCharacter(QStringLiteral("Anna"));
    structure()->notes()->addTextNote()->setTitle(QStringLiteral("Theme"));
    // Lets pending updates run first, so that the empty result comes from the options.
    processEvents();
    QTextDocument document;
    QTextCursor cursor(&document);
    Structure::WriteOptions options;
    options.includeTextNotes = false;
    options.includeFormNotes = false;
    options.includeCharacters = true;
    structure()->writeToTextCursor(cursor, options);
    // With both note kinds off nothing at all is written, even though characters are asked for and
    // one exists.
    QVERIFY(document.isEmpty());
}

void tst_StructureReport::storyNotesWithoutCharacters()
{
    structure()->addCharacter(QStringLiteral("Anna"));
    structure()->notes()->addTextNote()->setTitle(QStringLiteral("Theme"));
    QTextDocument document;
    QTextCursor cursor(&document);
    // By default the story notes are written and the characters are left out.
    structure()->writeToTextCursor(cursor, {});
    QVERIFY(document.toPlainText().contains(QStringLiteral("Theme")));
    QVERIFY(!document.toPlainText().contains(QStringLiteral("ANNA")));

    emptyDocument();
    QTextDocument none;
    QTextCursor noneCursor(&none);
    Structure::WriteOptions options;
    options.includeCharacters = true;
    structure()->writeToTextCursor(noneCursor, options);
    // Compares the whole text, so the message must stand alone, with no list title or heading
    // around it.
    QCOMPARE(none.toPlainText(), QStringLiteral("No characters found in this screenplay."));
}

void tst_StructureReport::namesAndProfilesFollowTheirOwnOrders()
{
    structure()->addCharacter(QStringLiteral("bea"));
    structure()->addCharacter(QStringLiteral("Zed"))->setPriority(5);
    structure()->addCharacter(QStringLiteral("Ada"));
    // Spins the event loop until all three names have arrived, or fails after 30 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(structure()->characterNames().size(), 3, 30000);

    QTextDocument document;
    QTextCursor cursor(&document);
    Structure::WriteOptions options;
    options.includeCharacters = true;
    structure()->writeToTextCursor(cursor, options);

    QStringList listed;
    QStringList headings;
    int pageBreaks = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.textList()) {
            listed.append(block.text());
            QCOMPARE(block.textList()->format().style(), QTextListFormat::ListDecimal);
            QCOMPARE(block.textList()->format().numberSuffix(), QStringLiteral(".  "));
        }
        if (block.blockFormat().headingLevel() == 2)
            headings.append(block.text());
        // One break follows the list and two separate the three profiles, 1 + 2 = 3; none comes
        // after the last profile.
        if (block.blockFormat().pageBreakPolicy() == QTextFormat::PageBreak_AlwaysAfter) {
            QCOMPARE(block.text(), QStringLiteral("  "));
            ++pageBreaks;
        }
    }
    QCOMPARE(document.firstBlock().text(), QStringLiteral("Names of all characters:"));
    // Priority puts Zed first; the other two follow by name.
    QCOMPARE(listed, QStringList({ "ZED", "ADA", "BEA" }));
    // Profiles ignore the priority and go by name regardless of case. A case-sensitive order of
    // the names as entered would put Zed before bea.
    QCOMPARE(headings, QStringList({ "ADA", "BEA", "ZED" }));
    QCOMPARE(pageBreaks, 3); // after the list and between the profiles
}

void tst_StructureReport::namesWithoutSheetsGetNoProfile()
{
    ScreenplayElement *element = appendScene(documentScreenplay());
    element->scene()->appendElement(QStringLiteral("MARA"), SceneElement::Character);
    element->scene()->appendElement(QStringLiteral("Hello."), SceneElement::Dialogue);
    // The name comes from the scene text alone, as no Character was added for it. It is listed,
    // but without a Character there is no profile table.
    QTRY_COMPARE_WITH_TIMEOUT(structure()->characterNames(), QStringList { "MARA" }, 30000);

    QTextDocument document;
    QTextCursor cursor(&document);
    Structure::WriteOptions options;
    options.includeCharacters = true;
    structure()->writeToTextCursor(cursor, options);
    QVERIFY(document.toPlainText().contains(QStringLiteral("MARA")));
    QVERIFY(firstTable(&document) == nullptr);
}

// Starts a GUI application where Qt GUI is linked, which fonts and text layout need. The moc
// output is included after it because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_StructureReport)
#include "tst_structurereport.moc"
