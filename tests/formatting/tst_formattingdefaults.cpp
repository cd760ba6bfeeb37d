/*
 * Checks how screenplay formatting picks up, saves and resets the user's defaults, which are kept
 * as JSON below the home folder. init() points HOME at a new temporary folder, so a case starts
 * without saved defaults and has to store its own, through saveAsUserDefaults() or
 * writeDefaults(), before it constructs the ScreenplayFormat meant to read them. The checks then
 * look at the values of that format or at the file on disk. Warnings a case expects are registered
 * ahead of the call that logs them.
 */
#include <QtTest>

#include "app/application.h"
#include "core/qobjectserializer.h"
#include "formatting/sceneelementformat.h"
#include "formatting/screenplayformat.h"
#include "formatting/screenplaypagelayout.h"

#include <QJsonDocument>
#include <QSettings>

class tst_FormattingDefaults : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void factoryStateWithoutFile();
    void paperSizeSetting_data();
    void paperSizeSetting();
    void saveWritesFile();
    void resetRestoresSavedValuesButFactoryMargins();
    void newFormatStartsFromUserDefaults();
    void damagedFileIsIgnored_data();
    void damagedFileIsIgnored();
    void outOfRangeValuesAreClamped();
    void failedSaveIsReported();
    void readFormattingSurvivesEventLoop();

private:
    // Needs m_home, so it can be called only between init() and cleanup().
    QString defaultsPath() const { return m_home->filePath(".quelda/formatting.json"); }
    void writeDefaults(const QByteArray &bytes) const;

    // Destroying it deletes the folder together with whatever the case saved there.
    std::unique_ptr<QTemporaryDir> m_home;
};

void tst_FormattingDefaults::init()
{
    // Qt Test calls init() before each test function and again for each data row, so a file saved
    // by one row can't reach the next.
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    // Has to happen before the case constructs a format; defaultsPath() is built on the same
    // folder, so the test and the tested code look at one file.
    qputenv("HOME", m_home->path().toLocal8Bit());
}

void tst_FormattingDefaults::cleanup()
{
    m_home.reset();
}

void tst_FormattingDefaults::writeDefaults(const QByteArray &bytes) const
{
    // A new home has no .quelda folder yet, and opening a file for writing doesn't create missing
    // folders.
    QDir().mkpath(QFileInfo(defaultsPath()).absolutePath());
    QFile file(defaultsPath());
    // A failure is recorded but returns from this helper only; the calling case carries on.
    QVERIFY(file.open(QFile::WriteOnly));
    file.write(bytes);
}

void tst_FormattingDefaults::factoryStateWithoutFile()
{
    ScreenplayFormat format;
    QCOMPARE(format.pageLayout()->paperSize(), ScreenplayPageLayout::A4);
    QCOMPARE(format.secondsPerPage(), 60);
    QCOMPARE(format.defaultLanguageCode(), int(QLocale::English));
    // Max is itself an element type, so the loop includes it.
    for (int type = SceneElement::Min; type <= SceneElement::Max; ++type)
        QCOMPARE(format.elementFormat(type)->lineHeight(), 0.85);
    // Constructing a format may read defaults but must not write them.
    QVERIFY(!QFile::exists(defaultsPath()));
}

void tst_FormattingDefaults::paperSizeSetting_data()
{
    QTest::addColumn<QVariant>("setting");
    QTest::addColumn<ScreenplayPageLayout::PaperSize>("paper");

    QTest::newRow("0 is A4") << QVariant(0) << ScreenplayPageLayout::A4;
    QTest::newRow("1 is Letter") << QVariant(1) << ScreenplayPageLayout::Letter;
    // Only 0 selects A4, so an unknown number such as 7 ends up as Letter.
    QTest::newRow("any other is Letter") << QVariant(7) << ScreenplayPageLayout::Letter;
}

void tst_FormattingDefaults::paperSizeSetting()
{
    QFETCH(QVariant, setting);
    QFETCH(ScreenplayPageLayout::PaperSize, paper);

    {
        // The inner scope destroys the settings object, which writes its pending change to disk
        // before the format below is constructed.
        QSettings settings(Application::settingsFilePath(), QSettings::IniFormat);
        settings.setValue("PageSetup/paperSize", setting);
    }
    ScreenplayFormat format;
    QCOMPARE(format.pageLayout()->paperSize(), paper);
}

void tst_FormattingDefaults::saveWritesFile()
{
    ScreenplayFormat format;
    // Differs from the factory value of 60, so the check on the file can't pass by accident.
    format.setSecondsPerPage(42);
    QVERIFY(format.saveAsUserDefaults());

    QFile file(defaultsPath());
    QVERIFY(file.open(QFile::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Indented output puts a member on a new line after four spaces; compact output has no line
    // breaks at all.
    QVERIFY2(bytes.contains("\n    \""), "written indented");
    const QJsonObject json = QJsonDocument::fromJson(bytes).object();
    QCOMPARE(json.value("secondsPerPage").toInt(), 42);
    QCOMPARE(json.value("elementFormats").toArray().size(), 7);
    QCOMPARE(json.value("defaultLanguage").toObject().value("code").toInt(), 75);
    // Margins are left out of the file, which is why resetting to user defaults brings back the
    // factory margins.
    QVERIFY(!json.value("elementFormats").toArray().at(0).toObject().contains("leftMargin"));

    // No temporary file is left beside it.
    const QStringList files = QDir(QFileInfo(defaultsPath()).absolutePath()).entryList(QDir::Files);
    // The filter matches by substring, so a leftover whose name contains "formatting" would raise
    // the count to 2.
    QCOMPARE(files.filter("formatting").size(), 1);
}

void tst_FormattingDefaults::resetRestoresSavedValuesButFactoryMargins()
{
    ScreenplayFormat format;
    SceneElementFormat *dialogue = format.elementFormat(SceneElement::Dialogue);
    dialogue->setLineHeight(1.5);
    dialogue->setLeftMargin(0.4);
    QVERIFY(format.saveAsUserDefaults());

    // Moves both values away from what was set before the save, so that the reset has something to
    // undo.
    dialogue->setLineHeight(0.5);
    dialogue->setLeftMargin(0.6);
    format.resetToUserDefaults();
    QCOMPARE(dialogue->lineHeight(), 1.5);
    // Neither 0.4 nor 0.6 survives: the margin returns to its factory value, compared with a
    // tolerance because the literal is rounded to six decimals.
    QVERIFY(qAbs(dialogue->leftMargin() - 0.171244) < 1e-6);

    // The file still holds 1.5 here, so 0.85 shows that this reset doesn't consult it.
    format.resetToFactoryDefaults();
    QCOMPARE(dialogue->lineHeight(), 0.85);
}

void tst_FormattingDefaults::newFormatStartsFromUserDefaults()
{
    {
        ScreenplayFormat format;
        format.setSecondsPerPage(75);
        format.elementFormat(SceneElement::Shot)->setFontBold(SceneElementFormat::Set);
        format.elementFormat(SceneElement::Shot)->setDefaultLanguageCode(QLocale::Telugu);
        QVERIFY(format.saveAsUserDefaults());
    }

    // In effect at once, before any event is processed.
    ScreenplayFormat format;
    QCOMPARE(format.secondsPerPage(), 75);
    SceneElementFormat *shot = format.elementFormat(SceneElement::Shot);
    QCOMPARE(shot->fontBold(), SceneElementFormat::Set);
    QCOMPARE(shot->defaultLanguageCode(), int(QLocale::Telugu));
    // An element that wasn't changed before the save stays at Auto, so Shot's override doesn't
    // spread.
    QCOMPARE(format.elementFormat(SceneElement::Action)->fontBold(), SceneElementFormat::Auto);
}

void tst_FormattingDefaults::damagedFileIsIgnored_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("warns");

    QTest::newRow("array") << QByteArray("[ { \"secondsPerPage\": 10 } ]") << true;
    // A valid object that merely sets nothing: the factory values stay and there is nothing to
    // warn about.
    QTest::newRow("empty object") << QByteArray("{}") << false;
    QTest::newRow("empty file") << QByteArray() << true;
    // The 10 is complete before the cut, yet it must not be applied: the case still expects 60.
    QTest::newRow("cut short") << QByteArray("{ \"secondsPerPage\": 10, \"elem") << true;
    // The length is given because the data begins with a zero byte, where the constructor would
    // otherwise stop and yield an empty array.
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe garbage", 12) << true;
}

void tst_FormattingDefaults::damagedFileIsIgnored()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, warns);

    writeDefaults(content);
    if (warns) {
        // Registering the message also demands it: Qt Test fails the case if the warning never
        // arrives. It has to precede the constructor, which reads the file.
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression("Ignoring the saved formatting defaults"));
    }
    ScreenplayFormat format;
    QCOMPARE(format.secondsPerPage(), 60);
    QCOMPARE(format.elementFormat(SceneElement::Dialogue)->lineHeight(), 0.85);

    // The damaged file is replaced by the next save.
    QVERIFY(format.saveAsUserDefaults());
    QFile file(defaultsPath());
    QVERIFY(file.open(QFile::ReadOnly));
    QVERIFY(QJsonDocument::fromJson(file.readAll()).isObject());
}

void tst_FormattingDefaults::outOfRangeValuesAreClamped()
{
    QJsonObject dialogue;
    dialogue.insert("lineHeight", 9);
    dialogue.insert("textIndent", -40);
    dialogue.insert("fontBold", "NoSuchKey");
    QJsonArray formats;
    // Entries are matched to elements by position. Dialogue is at index 2, so two empty objects,
    // which change nothing, fill the places before it.
    for (int i = 0; i < 3; ++i)
        formats.append(i == 2 ? dialogue : QJsonObject());
    QJsonObject json;
    json.insert("elementFormats", formats);
    writeDefaults(QJsonDocument(json).toJson());

    ScreenplayFormat format;
    SceneElementFormat *read = format.elementFormat(SceneElement::Dialogue);
    // The line height of 9 is cut to the upper limit of 2.0, the indent of -40 is raised to 0.0,
    // and the unknown key falls back to Auto.
    QCOMPARE(read->lineHeight(), 2.0);
    QCOMPARE(read->textIndent(), 0.0);
    QCOMPARE(read->fontBold(), SceneElementFormat::Auto);
}

void tst_FormattingDefaults::failedSaveIsReported()
{
    // Tests run as root, so a read-only folder would still be writable: a
    // folder in the file's place makes the save fail instead.
    QVERIFY(QDir().mkpath(defaultsPath()));
    // The constructor meets the folder too when it looks for saved defaults, so loading warns
    // before saving does.
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression("Ignoring the saved formatting defaults"));
    ScreenplayFormat format;
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression("Could not save the formatting defaults"));
    QVERIFY(!format.saveAsUserDefaults());
    // The failed save must leave what stood in its way untouched.
    QVERIFY(QFileInfo(defaultsPath()).isDir());
}

void tst_FormattingDefaults::readFormattingSurvivesEventLoop()
{
    // User defaults that differ from the formatting about to be read.
    {
        ScreenplayFormat format;
        format.setSecondsPerPage(80);
        format.elementFormat(SceneElement::Dialogue)->setLineHeight(1.75);
        QVERIFY(format.saveAsUserDefaults());
    }

    ScreenplayFormat document;
    document.setSecondsPerPage(20);
    document.elementFormat(SceneElement::Dialogue)->setLineHeight(0.6);
    const QJsonObject json = QObjectSerializer::toJson(&document);

    // As a document load or a worker's copy does: a new format, read at once.
    ScreenplayFormat copy;
    QVERIFY(QObjectSerializer::fromJson(json, &copy));
    // Gives queued calls and short timers a chance to run. Defaults applied late would replace 20
    // and 0.6 with the saved 80 and 1.75.
    QTest::qWait(50);
    QCoreApplication::processEvents();
    QCOMPARE(copy.secondsPerPage(), 20);
    QCOMPARE(copy.elementFormat(SceneElement::Dialogue)->lineHeight(), 0.6);
}

QTEST_MAIN(tst_FormattingDefaults)
#include "tst_formattingdefaults.moc"
