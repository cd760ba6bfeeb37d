#include "documentfiletesting.h"

#include "core/pendingedit.h"
#include "document/queldadocumentvault.h"

#include <QDir>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using namespace DocumentFileTesting;

namespace {

const QString typedWords = QStringLiteral("Words still in the field");

// A field that writes what the writer typed into the first scene's paragraph when asked.
class TypedField : public QObject
{
public:
    TypedField()
    {
        connect(&m_edit, &PendingEdit::writeBackRequested, this, [this] {
            ++m_writeBacks;
            document()->screenplay()->elementAt(0)->scene()->elementAt(0)->setText(typedWords);
            m_edit.setPending(false);
        });
    }

    void type() { m_edit.edited(); }
    int writeBacks() const { return m_writeBacks; }

private:
    PendingEdit m_edit;
    int m_writeBacks = 0;
};

bool holdsTypedWords(const QString &path)
{
    return QJsonDocument(headerOf(path)).toJson().contains(typedWords.toUtf8());
}

} // namespace

using Reader = std::function<void(const QString &file)>;
Q_DECLARE_METATYPE(Reader)

// Text typed into a field that writes it into the document only when left is in whatever
// reads the document's changes while the cursor is still in that field: the saves, the
// vault's copies, the reset before New, Open and Close.
class tst_DocumentPendingEdits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void savesTakeTheTypedText_data();
    void savesTakeTheTypedText();
    void vaultCopiesTakeTheTypedText_data();
    void vaultCopiesTakeTheTypedText();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_DocumentPendingEdits::initTestCase()
{
    setUpApplication();
    QueldaDocumentVault::instance()->setEnabled(true);
}

void tst_DocumentPendingEdits::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    fillDocument({ QStringLiteral("INT. KITCHEN - NIGHT") });
    DocumentTesting::waitForModifiedClearing();
    QDir vault(QueldaDocumentVault::instance()->folder());
    for (const QString &copy : vault.entryList({ QStringLiteral("*.quelda") }, QDir::Files))
        QVERIFY(vault.remove(copy));
}

void tst_DocumentPendingEdits::savesTakeTheTypedText_data()
{
    QTest::addColumn<bool>("named");
    QTest::addColumn<Reader>("save");

    const auto waitForSaves = [] { QTRY_VERIFY_WITH_TIMEOUT(!document()->isSaving(), 30000); };
    QTest::newRow("save as") << false
                             << Reader([](const QString &file) { document()->saveAs(file); });
    QTest::newRow("save as in the background")
        << false << Reader([waitForSaves](const QString &file) {
               document()->saveAsInBackground(file);
               waitForSaves();
           });
    QTest::newRow("save") << true << Reader([](const QString &) { document()->save(); });
    QTest::newRow("save in the background") << true << Reader([waitForSaves](const QString &) {
        document()->saveInBackground();
        waitForSaves();
    });
}

void tst_DocumentPendingEdits::savesTakeTheTypedText()
{
    QFETCH(bool, named);
    QFETCH(Reader, save);

    const QString file = m_dir->filePath(QStringLiteral("kitchen.quelda"));
    if (named) {
        document()->saveAs(file);
        QVERIFY(!document()->isModified());
    }
    TypedField field;
    field.type();
    QVERIFY(!document()->isModified());

    save(file);
    QCOMPARE(field.writeBacks(), 1);
    QVERIFY(holdsTypedWords(file));
    QVERIFY(!document()->isModified());
}

void tst_DocumentPendingEdits::vaultCopiesTakeTheTypedText_data()
{
    QTest::addColumn<Reader>("copy");

    QTest::newRow("after the interval") << Reader(
        [](const QString &copy) { QTRY_VERIFY_WITH_TIMEOUT(holdsTypedWords(copy), 30000); });
    // Written in the background, so that a vault folder that takes long holds no end.
    QTest::newRow("at once, as the end at once copies") << Reader([](const QString &copy) {
        QueldaDocumentVault::instance()->copyChangesNow();
        QTRY_VERIFY_WITH_TIMEOUT(holdsTypedWords(copy), 30000);
    });
    // New, Open and Close reset the document; its work goes to the vault first.
    QTest::newRow("before a reset") << Reader([](const QString &) { document()->reset(); });
}

void tst_DocumentPendingEdits::vaultCopiesTakeTheTypedText()
{
    QFETCH(Reader, copy);

    // The writer types on after the pause that follows a reset until a copy is written, and
    // stops; the copy then holds every change, and none is waiting to be copied.
    const QString path = QueldaDocumentVault::instance()->vaultFilePath();
    SceneElement *paragraph = document()->screenplay()->elementAt(0)->scene()->elementAt(0);
    QTRY_VERIFY_WITH_TIMEOUT(
        (paragraph->setText(paragraph->text() + QLatin1Char('.')), QFileInfo::exists(path)), 30000);
    const QByteArray typedBefore = paragraph->text().toUtf8();
    QTRY_VERIFY_WITH_TIMEOUT(QJsonDocument(headerOf(path)).toJson().contains(typedBefore), 30000);

    // The typing in the field is a change: the next copy holds it, written back first.
    TypedField field;
    field.type();
    copy(path);
    QCOMPARE(field.writeBacks(), 1);
    QVERIFY(holdsTypedWords(path));
}

QTEST_GUILESS_MAIN(tst_DocumentPendingEdits)

#include "tst_documentpendingedits.moc"
