#include "app/application.h"
#include "app/startup.h"
#include "core/errorreport.h"
#include "document/queldadocument.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneelement.h"
#include "model/screenplay/screenplay.h"
#include "programchild.h"

#include <QtTest>
#include <QDir>
#include <QProcess>
#include <QQmlEngineExtensionPlugin>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(Quelda_AppPlugin)

// The program runs in a child process of this test, through its whole start-up, with the
// writer's e-mail address in its settings as the settings page stores it. One run protects a
// file through the collaborators dialog, which saves it; the next runs open that file under
// other addresses and tell what the document then holds.

namespace {

const char childVariable[] = "QUELDA_PROTECTION_CHILD";
const char owner[] = " Ann@Example.com ";
const char friendAddress[] = "Bob@Example.com";
const char sentence[] = "A gorgeous day.";

class ChildProbe : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    Q_PROPERTY(QString scenario READ scenario CONSTANT)
    QString scenario() const { return qEnvironmentVariable(childVariable); }

    Q_INVOKABLE void note(const QString &line)
    {
        std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
    }

    // Reports once the document is what the run is about: saved with its collaborators when
    // the run protects it, at once otherwise.
    Q_INVOKABLE void startupEnded()
    {
        connect(&m_poll, &QTimer::timeout, this, &ChildProbe::step);
        m_poll.start(100);
    }

signals:
    // Each look at the document while the run waits for it.
    void tick();

private:
    void step()
    {
        emit tick();
        const QueldaDocument *document = QueldaDocument::instance();
        if (scenario() == QLatin1String("protect")
            && (document->collaborators().size() < 2 || document->isModified()))
            return;
        m_poll.stop();
        QStringList texts;
        for (int i = 0; i < document->screenplay()->elementCount(); ++i) {
            if (const Scene *scene = document->screenplay()->elementAt(i)->scene()) {
                for (int j = 0; j < scene->elementCount(); ++j)
                    texts.append(scene->elementAt(j)->text());
            }
        }
        note(QStringLiteral("document ") + document->fileName());
        note(QStringLiteral("text ") + texts.join(QLatin1Char('|')));
        note(QStringLiteral("error ") + document->errorReport()->errorMessage());
        note(QStringLiteral("collaborators ") + document->collaborators().join(QLatin1Char(',')));
        note(QStringLiteral("owner ")
            + (document->canModifyCollaborators() ? QStringLiteral("yes") : QStringLiteral("no")));
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    }

    QTimer m_poll;
};

// Tells how the shield entry reads once start-up has ended and, when the run protects the
// document, does it through the entry and its dialog: the switch on, then a collaborator
// typed into the field and accepted.
const char childWatch[] = R"(
(function() {
    const named = (item, name) => {
        if (!item)
            return null
        if (item.objectName === name)
            return item
        const children = item.children || []
        for (let i = 0; i < children.length; ++i) {
            const found = named(children[i], name)
            if (found)
                return found
        }
        return item.contentItem && item.contentItem !== item ? named(item.contentItem, name) : null
    }
    // Once the dialog shows with its content: false until then.
    const protect = () => {
        let dialog = null
        for (let i = 0; i < Runtime.dialogs.objectCount; ++i) {
            if (Runtime.dialogs.objectAt(i).title === "Shield")
                dialog = Runtime.dialogs.objectAt(i)
        }
        const content = dialog && dialog.opened ? dialog.contentInstance : null
        const toggle = named(content, "shieldSwitch")
        const list = named(content, "collaborators")
        if (!toggle || !list)
            return false
        if (!toggle.checked) {
            toggle.toggle()
            toggle.toggled()
            return false
        }
        const field = list.headerItem ? named(list.headerItem, "email") : null
        if (!field)
            return false
        field.text = "%1"
        field.accepted()
        return true
    }
    stateMachine.runningChanged.connect(() => {
        if (stateMachine.running)
            return
        const shield = ActionHub.fileOperations.find("shield")
        childProbe.note("shield " + (shield.enabled ? "enabled " : "disabled ") + shield.text)
        childProbe.note("reason " + shield.tooltip)
        if (childProbe.scenario === "protect" && shield.enabled) {
            shield.trigger()
            let done = false
            childProbe.tick.connect(() => { done = done || protect() })
        }
        childProbe.startupEnded()
    })
})()
)";

} // namespace

class tst_Protection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void openedUnderEachAddress_data();
    void openedUnderEachAddress();

private:
    // Runs the program on the document with that address in its settings (none when null).
    ChildRun run(const QString &scenario, const QString &address);

    QTemporaryDir m_home;
    QString m_document;
};

ChildRun tst_Protection::run(const QString &scenario, const QString &address)
{
    QSettings settings(
        m_home.path() + QStringLiteral("/.quelda/settings.ini"), QSettings::IniFormat);
    if (address.isNull())
        settings.remove(Application::userEmailSettingKey());
    else
        settings.setValue(Application::userEmailSettingKey(), address);
    settings.sync();

    QProcess process;
    process.setProcessEnvironment(childEnvironment(m_home.path(), childVariable, scenario));
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), { m_document });
    ChildRun result;
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
    }
    result.lines = QString::fromUtf8(process.readAllStandardOutput())
                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return result;
}

void tst_Protection::initTestCase()
{
    QVERIFY(m_home.isValid());
    QDir().mkpath(m_home.path() + QStringLiteral("/.quelda"));
    // Auto-save waits longer than any run takes: what is saved comes from the dialog.
    QSettings settings(
        m_home.path() + QStringLiteral("/.quelda/settings.ini"), QSettings::IniFormat);
    settings.setValue(QStringLiteral("AutoSave/autoSaveInterval"), 3600);
    settings.sync();

    Startup::createSingletons();
    QueldaDocument *document = QueldaDocument::instance();
    const QString source = qEnvironmentVariable("QUELDA_TESTDATA")
        + QStringLiteral("/screenplays/brick-and-steel.fountain");
    QVERIFY2(document->openOrImport(source), qPrintable(source));
    m_document = m_home.filePath(QStringLiteral("brick and steel.quelda"));
    document->saveAs(m_document);
    QVERIFY(QFileInfo(m_document).size() > 0);
    document->reset();

    // The writer gives an address, protects the file and lists a friend; the dialog saves.
    const ChildRun protecting = run(QStringLiteral("protect"), QString::fromLatin1(owner));
    QCOMPARE(
        protecting.value(QStringLiteral("shield")), QStringLiteral("enabled Protect Document"));
    QCOMPARE(protecting.value(QStringLiteral("collaborators")),
        QStringLiteral("Ann@Example.com,bob@example.com"));
    QCOMPARE(protecting.value(QStringLiteral("owner")), QStringLiteral("yes"));
}

void tst_Protection::openedUnderEachAddress_data()
{
    QTest::addColumn<QString>("address"); // null: none stored
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("owner");
    QTest::addColumn<QString>("shield");

    const QString notAuthorized
        = QStringLiteral("This document is protected. You are not authorized to view it.");
    const QString noAddress
        = QStringLiteral("This document is protected. Please sign-up/login to open it.");
    const QString closed = QStringLiteral("enabled Protect Document");
    QTest::newRow("the owner, in other letter case")
        << "ann@example.com" << QString() << "yes" << "enabled Add/Remove Collaborators";
    QTest::newRow("the listed friend")
        << "BOB@example.com " << QString() << "no" << "enabled Add/Remove Collaborators";
    // Refused, and free to protect the empty document left in its place.
    QTest::newRow("another address") << "carol@example.com" << notAuthorized << "yes" << closed;
    QTest::newRow("no address") << QString() << noAddress << "no"
                                << "disabled Protect Document";
    QTest::newRow("a malformed address") << "bob at example.com" << noAddress << "no"
                                         << "disabled Protect Document";
}

void tst_Protection::openedUnderEachAddress()
{
    QFETCH(QString, address);
    QFETCH(QString, error);
    QFETCH(QString, owner);
    QFETCH(QString, shield);

    const ChildRun opened = run(QStringLiteral("open"), address);
    QCOMPARE(opened.value(QStringLiteral("error")), error);
    QCOMPARE(opened.value(QStringLiteral("owner")), owner);
    QCOMPARE(opened.value(QStringLiteral("shield")), shield);
    if (error.isEmpty()) {
        QCOMPARE(opened.value(QStringLiteral("document")), m_document);
        QVERIFY2(opened.value(QStringLiteral("text")).contains(QString::fromLatin1(sentence)),
            qPrintable(opened.all()));
        QCOMPARE(opened.value(QStringLiteral("collaborators")),
            QStringLiteral("Ann@Example.com,bob@example.com"));
    } else {
        // Refused: nothing of it is shown, its list included.
        QCOMPARE(opened.value(QStringLiteral("document")), QString());
        QVERIFY2(!opened.value(QStringLiteral("text")).contains(QString::fromLatin1(sentence)),
            qPrintable(opened.all()));
        QCOMPARE(opened.value(QStringLiteral("collaborators")), QString());
    }
    if (address.isNull())
        QVERIFY2(opened.value(QStringLiteral("reason"))
                     .contains(QStringLiteral("Settings > Application")),
            qPrintable(opened.all()));
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(childVariable)) {
        const QByteArray watch
            = QString::fromLatin1(childWatch).arg(QLatin1String(friendAddress)).toUtf8();
        // Gives up before the test would end it.
        return runProgramChild<ChildProbe>(argc, argv, watch.constData(), 100000);
    }
    Application app(argc, argv, QVersionNumber(3, 2, 0));
    tst_Protection test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_protection.moc"
