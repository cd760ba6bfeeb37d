/*
 * Checks when a screenplay counts as empty and how its cover photo is stored, kept, cleared and
 * loaded. The settings test writes title page defaults to a file and then makes a Screenplay that
 * picks them up, so the file has to come first. The photo tests use the open document's
 * screenplay. They hand over a picture from a temporary folder and wait until the screenplay
 * reports the document's own copy, because storing finishes later, while the event loop runs.
 */
#include <QtTest>

#include "screenplaytesting.h"

#include "app/application.h"
#include "core/documentfilesystem.h"

#include <QImage>
#include <QImageReader>
#include <QSettings>
#include <QSysInfo>
#include <QTemporaryDir>

using namespace ModelTesting;
using namespace ScreenplayTesting;

namespace {

// Writes "TitlePage/" settings into the settings file (under the test's own
// HOME); an empty value removes the key.
void setTitlePageSettings(const QHash<QString, QString> &values)
{
    QSettings settings(Application::settingsFilePath(), QSettings::IniFormat);
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QString key = QStringLiteral("TitlePage/") + it.key();
        if (it.value().isEmpty())
            settings.remove(key);
        else
            settings.setValue(key, it.value());
    }
    // Writes the changes out now, so that a Screenplay made next finds them.
    settings.sync();
}

// Where the open document keeps its copy of the photo; worked out anew on each call from the
// document of that moment.
QString coverFile()
{
    return QueldaDocument::instance()->fileSystem()->absolutePath(
        Screenplay::standardCoverPagePhotoPath());
}

} // namespace

class tst_ScreenplayTitlePage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void emptinessWithSettings_data();
    void emptinessWithSettings();
    void emptinessOfEntries_data();
    void emptinessOfEntries();
    void coverPhotoScaledToFit_data();
    void coverPhotoScaledToFit();
    void unreadablePhotoKeepsExisting();
    void clearingRemovesPhoto();
    void loadingShowsStoredPhoto();

private:
    // Holds the source pictures, apart from the document's own files. It lives as long as the test
    // object, so a later test that saves photo.png writes over the earlier one.
    QTemporaryDir m_folder;
};

void tst_ScreenplayTitlePage::init()
{
    emptyDocument();
}

void tst_ScreenplayTitlePage::cleanup()
{
    // Settings left by one row would otherwise fill in the title page of screenplays made in the
    // next.
    QFile::remove(Application::settingsFilePath());
}

// The author differs from the other fields. Without a setting it starts as the host name, and
// clearing it makes the screenplay non-empty, while a cleared contact still counts as empty.
void tst_ScreenplayTitlePage::emptinessWithSettings_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("empty");

    QTest::newRow("contact as set up") << "contact" << "Mira" << "Mira" << true;
    QTest::newRow("contact changed") << "contact" << "Mira" << "Rao" << false;
    QTest::newRow("contact cleared") << "contact" << "Mira" << "" << true;
    QTest::newRow("phone as set up") << "phoneNumber" << "555" << "555" << true;
    QTest::newRow("phone changed") << "phoneNumber" << "555" << "556" << false;
    QTest::newRow("email without setting") << "email" << "" << "a@b.org" << false;
    QTest::newRow("author as set up") << "author" << "Mira" << "Mira" << true;
    QTest::newRow("author is the host name") << "author" << "" << QSysInfo::machineHostName()
                                             << true;
    QTest::newRow("author changed") << "author" << "Mira" << "Rao" << false;
    QTest::newRow("author cleared") << "author" << "Mira" << "" << false;
}

void tst_ScreenplayTitlePage::emptinessWithSettings()
{
    QFETCH(QString, field);
    QFETCH(QString, setting);
    QFETCH(QString, value);
    QFETCH(bool, empty);

    // The property phoneNumber has its default under the key phone; the other fields use one name
    // for both.
    const QString key = field == QLatin1String("phoneNumber") ? QStringLiteral("phone") : field;
    setTitlePageSettings({ { key, setting } });

    // A new screenplay takes the setting and still counts as empty.
    Screenplay screenplay;
    QCOMPARE(screenplay.property(field.toLatin1().constData()).toString(),
        setting.isEmpty() && field == QLatin1String("author") ? QSysInfo::machineHostName()
                                                              : setting);
    QVERIFY(screenplay.isEmpty());

    QSignalSpy emptyChanged(&screenplay, &Screenplay::emptyChanged);
    screenplay.setProperty(field.toLatin1().constData(), value);
    QCOMPARE(screenplay.isEmpty(), empty);
    // One signal is expected even where the answer stays the same: clearing the contact leaves the
    // screenplay empty, yet is reported once.
    if (value != setting)
        QCOMPARE(emptyChanged.count(), 1);
}

// One blank scene still counts as empty, but a second scene or a break does not, even without any
// text.
void tst_ScreenplayTitlePage::emptinessOfEntries_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("empty");

    QTest::newRow("no entries") << QStringList() << QString() << true;
    QTest::newRow("one blank scene") << QStringList { "S" } << QString() << true;
    QTest::newRow("one scene with text") << QStringList { "S" } << "Rain." << false;
    QTest::newRow("two blank scenes") << QStringList { "S", "S" } << QString() << false;
    QTest::newRow("an act break") << QStringList { "A" } << QString() << false;
}

void tst_ScreenplayTitlePage::emptinessOfEntries()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, text);
    QFETCH(bool, empty);

    Screenplay screenplay;
    build(&screenplay, entries);
    if (!text.isEmpty())
        screenplay.elementAt(0)->scene()->appendElement(text);
    QCOMPARE(screenplay.isEmpty(), empty);

    // A title makes any of them non-empty.
    screenplay.setTitle(QStringLiteral("Tide"));
    QVERIFY(!screenplay.isEmpty());
}

// Stored sizes fit into 1920 x 1080. For 4000 x 3000 the height decides: 1080 / 3000 = 0.36, and
// 4000 x 0.36 = 1440. For 3840 x 1080 the width decides, with a factor of 0.5. A picture that
// already fits is not enlarged.
void tst_ScreenplayTitlePage::coverPhotoScaledToFit_data()
{
    QTest::addColumn<QSize>("original");
    QTest::addColumn<QSize>("stored");

    QTest::newRow("large, scaled keeping proportions") << QSize(4000, 3000) << QSize(1440, 1080);
    QTest::newRow("wide, scaled to the width") << QSize(3840, 1080) << QSize(1920, 540);
    QTest::newRow("small, unscaled") << QSize(800, 600) << QSize(800, 600);
}

void tst_ScreenplayTitlePage::coverPhotoScaledToFit()
{
    QFETCH(QSize, original);
    QFETCH(QSize, stored);

    QImage image(original, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = m_folder.filePath(QStringLiteral("cover.png"));
    QVERIFY(image.save(path));

    Screenplay *screenplay = documentScreenplay();
    screenplay->setCoverPagePhoto(path);
    // Runs the event loop until the paths match and gives up after 30 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(screenplay->coverPagePhoto(), coverFile(), 30000);
    QCOMPARE(QImageReader(screenplay->coverPagePhoto()).size(), stored);
    QCOMPARE(QObjectSerializer::toJson(screenplay).value("hasCoverPagePhoto").toBool(), true);
}

// Stores a good photo first, then offers a text file named like a picture and a path where no file
// exists. Both must leave the path, the stored file and its size alone and send no change signal.
void tst_ScreenplayTitlePage::unreadablePhotoKeepsExisting()
{
    QImage image(QSize(640, 480), QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    const QString photo = m_folder.filePath(QStringLiteral("photo.png"));
    QVERIFY(image.save(photo));
    Screenplay *screenplay = documentScreenplay();
    screenplay->setCoverPagePhoto(photo);
    QTRY_COMPARE_WITH_TIMEOUT(screenplay->coverPagePhoto(), coverFile(), 30000);

    QFile text(m_folder.filePath(QStringLiteral("notes.jpg")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not an image");
    // Closing flushes the text, so the file has its contents when the screenplay looks at it.
    text.close();

    QSignalSpy changed(screenplay, &Screenplay::coverPagePhotoChanged);
    for (const QString &path : { text.fileName(), m_folder.filePath(QStringLiteral("gone.png")) }) {
        screenplay->setCoverPagePhoto(path);
        QCOMPARE(screenplay->coverPagePhoto(), coverFile());
        QVERIFY(QFileInfo::exists(coverFile()));
        QCOMPARE(QImageReader(coverFile()).size(), QSize(640, 480));
    }
    QCOMPARE(changed.count(), 0);
}

void tst_ScreenplayTitlePage::clearingRemovesPhoto()
{
    QImage image(QSize(320, 200), QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const QString photo = m_folder.filePath(QStringLiteral("photo.png"));
    QVERIFY(image.save(photo));
    Screenplay *screenplay = documentScreenplay();
    screenplay->setCoverPagePhoto(photo);
    QTRY_COMPARE_WITH_TIMEOUT(screenplay->coverPagePhoto(), coverFile(), 30000);

    QSignalSpy changed(screenplay, &Screenplay::coverPagePhotoChanged);
    screenplay->clearCoverPagePhoto();
    // The file has to be gone as soon as the call returns, with no wait in between.
    QVERIFY(!QFileInfo::exists(coverFile()));
    // Cleared at once so that views drop the image, and reported again later.
    QCOMPARE(changed.count(), 1);
    QVERIFY(screenplay->coverPagePhoto().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 2, 30000);
    QVERIFY(screenplay->coverPagePhoto().isEmpty());
    QCOMPARE(QObjectSerializer::toJson(screenplay).value("hasCoverPagePhoto").toBool(), false);
}

// Puts a picture straight into the document's file system, then loads JSON whose flag says there
// is none. The photo must show up all the same.
void tst_ScreenplayTitlePage::loadingShowsStoredPhoto()
{
    // The container's file decides, not the flag saved with the screenplay.
    QVERIFY(QDir().mkpath(QFileInfo(coverFile()).absolutePath()));
    QImage image(QSize(64, 48), QImage::Format_RGB32);
    image.fill(Qt::darkYellow);
    QVERIFY(image.save(coverFile(), "JPG"));

    Screenplay *screenplay = documentScreenplay();
    // The file alone changes nothing until the screenplay is loaded.
    QVERIFY(screenplay->coverPagePhoto().isEmpty());
    QJsonObject json = QObjectSerializer::toJson(screenplay);
    json.insert(QStringLiteral("hasCoverPagePhoto"), false);
    QSignalSpy changed(screenplay, &Screenplay::coverPagePhotoChanged);
    QVERIFY(QObjectSerializer::fromJson(json, screenplay));
    QCOMPARE(screenplay->coverPagePhoto(), coverFile());
    // The number of signals is left open; loading only has to report the photo at all.
    QVERIFY(changed.count() > 0);
}

QTEST_GUILESS_MAIN(tst_ScreenplayTitlePage)
#include "tst_screenplaytitlepage.moc"
