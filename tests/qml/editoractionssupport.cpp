#include "document/queldadocument.h"

#include <QDir>
#include <QFile>
#include <QColor>
#include <QImage>
#include <QObject>
#include <QQmlEngine>

#include <quazip/quazipfile.h>

// What the tests of the editor actions need beyond the program's own interface: a document
// that is read-only (as a file locked elsewhere opens) and the real screenplays to open.
class EditorActionsSupport : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    Q_INVOKABLE void setDocumentReadOnly(bool readOnly)
    {
        QueldaDocument::instance()->setReadOnly(readOnly);
    }

    // A new empty folder of that name in the home folder; its path.
    Q_INVOKABLE QString freshFolder(const QString &name) const
    {
        QDir folder(QDir::home().filePath(name));
        QFile::remove(folder.path());
        folder.removeRecursively();
        return QDir().mkpath(folder.path()) ? folder.path() : QString();
    }

    // Puts a plain file where the folder was, so that nothing can be saved into it, not even
    // by root.
    Q_INVOKABLE bool replaceWithFile(const QString &folderPath) const
    {
        if (!QDir(folderPath).removeRecursively())
            return false;
        QFile file(folderPath);
        return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
    }

    // A plain image of that size and colour in the home folder; its path.
    Q_INVOKABLE QString writePhoto(const QString &fileName, int width, int height, const QString &color) const
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(color));
        const QString path = QDir::home().filePath(fileName);
        return image.save(path) ? path : QString();
    }

    // Where temporary files go from now on; an empty path restores the default.
    Q_INVOKABLE void setTemporaryFolder(const QString &path) const
    {
        if (path.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", QFile::encodeName(path));
    }

    Q_INVOKABLE bool fileExists(const QString &path) const { return QFile::exists(path); }

    // The plain header of a document file, where its text is; empty when it cannot be read.
    Q_INVOKABLE QString documentHeader(const QString &path) const
    {
        QuaZipFile file(path, QStringLiteral("_header.json"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    Q_INVOKABLE QString screenplayPath(const QString &fileName) const
    {
        return QDir(qEnvironmentVariable("QUELDA_TESTDATA"))
            .filePath(QStringLiteral("screenplays/") + fileName);
    }
};

static void registerEditorActionsSupport()
{
    qmlRegisterSingletonType<EditorActionsSupport>("EditorActionsTest", 1, 0, "EditorActions",
        [](QQmlEngine *, QJSEngine *) -> QObject * { return new EditorActionsSupport; });
}
Q_CONSTRUCTOR_FUNCTION(registerEditorActionsSupport)

#include "editoractionssupport.moc"
