#include <QDir>
#include <QFile>
#include <QObject>
#include <QQmlEngine>

// The film the timed view's tests play: a short clip made at build time, named by the test's
// environment, copied where each test wants it.
class QueldadViewSupport : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // A copy of the clip under fileName in folder (made when missing); its path, or empty.
    Q_INVOKABLE QString copyClip(const QString &folder, const QString &fileName) const
    {
        QDir().mkpath(folder);
        const QString target = QDir(folder).filePath(fileName);
        QFile::remove(target);
        return QFile::copy(qEnvironmentVariable("QUELDA_TEST_CLIP"), target) ? target : QString();
    }
};

static void registerQueldadViewSupport()
{
    qmlRegisterSingletonType<QueldadViewSupport>("QueldadViewTest", 1, 0, "QueldadClip",
        [](QQmlEngine *, QJSEngine *) -> QObject * { return new QueldadViewSupport; });
}
Q_CONSTRUCTOR_FUNCTION(registerQueldadViewSupport)

#include "queldadviewsupport.moc"
