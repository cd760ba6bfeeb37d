#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QObject>
#include <QPdfDocument>
#include <QQmlEngine>

// What the tests of the export and report dialogs need beyond the program's own interface:
// the real screenplays, fresh folders to write into, and a look into what was written.
class ConfigDialogsSupport : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    Q_INVOKABLE QString screenplayPath(const QString &fileName) const
    {
        return QDir(qEnvironmentVariable("QUELDA_TESTDATA"))
            .filePath(QStringLiteral("screenplays/") + fileName);
    }

    // A new empty folder of that name in the home folder; its path.
    Q_INVOKABLE QString freshFolder(const QString &name) const
    {
        QDir folder(QDir::home().filePath(name));
        folder.removeRecursively();
        return QDir().mkpath(folder.path()) ? folder.path() : QString();
    }

    Q_INVOKABLE QStringList filesIn(const QString &folder) const
    {
        return QDir(folder).entryList(QDir::Files, QDir::Name);
    }

    Q_INVOKABLE qint64 fileSize(const QString &path) const
    {
        const QFileInfo info(path);
        return info.exists() ? info.size() : -1;
    }

    Q_INVOKABLE QString fileText(const QString &path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // The number of pages of a PDF file; -1 when it cannot be read as one.
    Q_INVOKABLE int pdfPageCount(const QString &path) const
    {
        QPdfDocument pdf;
        if (pdf.load(path) != QPdfDocument::Error::None)
            return -1;
        return pdf.pageCount();
    }

    Q_INVOKABLE QString pdfText(const QString &path) const
    {
        QPdfDocument pdf;
        if (pdf.load(path) != QPdfDocument::Error::None)
            return QString();
        QString text;
        for (int page = 0; page < pdf.pageCount(); ++page)
            text += pdf.getAllText(page).text() + QLatin1Char('\n');
        return text;
    }

    Q_INVOKABLE QString clipboardText() const { return QGuiApplication::clipboard()->text(); }
    Q_INVOKABLE void clearClipboard() const { QGuiApplication::clipboard()->clear(); }
};

static void registerConfigDialogsSupport()
{
    qmlRegisterSingletonType<ConfigDialogsSupport>("ConfigDialogsTest", 1, 0, "ConfigDialogs",
        [](QQmlEngine *, QJSEngine *) -> QObject * { return new ConfigDialogsSupport; });
}
Q_CONSTRUCTOR_FUNCTION(registerConfigDialogsSupport)

#include "configdialogssupport.moc"
