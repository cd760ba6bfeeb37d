#include "document/queldadocument.h"
#include "../stalledfolder.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QMimeData>
#include <QObject>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QQmlEngine>
#include <QQuickItem>
#include <QUrl>

#include <memory>

// What the tests of the helper items need beyond the program's own interface: files to show
// (PDFs, photos), fresh folders to save into, files dragged from the desktop, and a read-only
// document.
class HelpersSupport : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // A new empty folder of that name in the home folder; its path.
    Q_INVOKABLE QString freshFolder(const QString &name) const
    {
        QDir folder(QDir::home().filePath(name));
        folder.removeRecursively();
        return QDir().mkpath(folder.path()) ? folder.path() : QString();
    }

    // The names of the files in folder, sorted.
    Q_INVOKABLE QStringList filesIn(const QString &folder) const
    {
        return QDir(folder).entryList(QDir::Files, QDir::Name);
    }

    Q_INVOKABLE bool exists(const QString &path) const { return QFileInfo::exists(path); }

    Q_INVOKABLE bool remove(const QString &path) const { return QFile::remove(path); }

    // Removes a folder of the (test's own) home folder with all it holds, as a fresh home
    // lacks it; true when it is gone.
    Q_INVOKABLE bool removeFolder(const QString &path) const
    {
        const QString home = QDir::homePath() + QLatin1Char('/');
        if (!QDir::cleanPath(path).startsWith(home))
            return false;
        QDir(path).removeRecursively();
        return !QFileInfo::exists(path);
    }

    // A Letter-sized PDF of pages pages, each with its number in large type.
    Q_INVOKABLE bool writePdf(const QString &path, int pages) const
    {
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setResolution(72);
        QPainter painter;
        if (!painter.begin(&writer))
            return false;
        QFont font = painter.font();
        font.setPixelSize(64);
        painter.setFont(font);
        for (int page = 1; page <= pages; ++page) {
            if (page > 1)
                writer.newPage();
            painter.drawRect(QRect(36, 36, 540, 720));
            painter.drawText(QRect(36, 36, 540, 720), Qt::AlignCenter,
                             QStringLiteral("Page %1").arg(page));
        }
        return painter.end();
    }

    // A PNG photo of width x height in one colour.
    Q_INVOKABLE bool writePhoto(const QString &path, int width, int height,
                                const QColor &color) const
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(color);
        return image.save(path, "PNG");
    }

    Q_INVOKABLE QString screenplayPath(const QString &fileName) const
    {
        return QDir(qEnvironmentVariable("QUELDA_TESTDATA"))
            .filePath(QStringLiteral("screenplays/") + fileName);
    }

    // The language code of a locale name ("hi_IN").
    Q_INVOKABLE int languageCode(const QString &localeName) const
    {
        return int(QLocale(localeName).language());
    }

    Q_INVOKABLE void setDocumentReadOnly(bool readOnly)
    {
        QueldaDocument::instance()->setReadOnly(readOnly);
    }

    // Drags the file over item as the desktop does, offering to copy it, and leaves the drag
    // hovering there; whether the item took it.
    Q_INVOKABLE bool hoverWithFile(QQuickItem *item, const QString &path) const
    {
        if (item == nullptr)
            return false;
        QMimeData data;
        data.setUrls({ QUrl::fromLocalFile(path) });
        QDragEnterEvent enter(QPoint(int(item->width() / 2), int(item->height() / 2)),
                              Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(item, &enter);
        return enter.isAccepted();
    }

    Q_INVOKABLE void leaveDrag(QQuickItem *item) const
    {
        QDragLeaveEvent leave;
        if (item != nullptr)
            QCoreApplication::sendEvent(item, &leave);
    }

    // A folder of the test's own that stalls from holdStalledFolder() until
    // letGoStalledFolder(), as a network folder whose server hangs does; empty when the test
    // runs without the module that makes folders stall.
    Q_INVOKABLE QString stalledFolder()
    {
        if (!m_stalled)
            m_stalled = std::make_unique<StalledFolder>();
        return m_stalled->stallsThisProcess() ? m_stalled->path() : QString();
    }
    Q_INVOKABLE void holdStalledFolder()
    {
        if (!stalledFolder().isEmpty())
            m_stalled->hold();
    }
    Q_INVOKABLE void letGoStalledFolder()
    {
        if (m_stalled)
            m_stalled->letGo();
    }
    // The calls of the window's thread that waited for that folder.
    Q_INVOKABLE QStringList stalledFolderWaits() const
    {
        return m_stalled ? m_stalled->waitedCalls(true) : QStringList();
    }

private:
    std::unique_ptr<StalledFolder> m_stalled;
};

static void registerHelpersSupport()
{
    qmlRegisterSingletonType<HelpersSupport>("HelpersTest", 1, 0, "Helpers",
        [](QQmlEngine *, QJSEngine *) -> QObject * { return new HelpersSupport; });
}
Q_CONSTRUCTOR_FUNCTION(registerHelpersSupport)

#include "helperssupport.moc"
