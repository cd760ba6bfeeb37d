#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QObject>
#include <QPdfDocument>
#include <QQmlEngine>

// What the tests of the export and report dialogs need beyond the program's own interface
// and the helper tests' support: a look into what was written.
class ConfigDialogsSupport : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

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
