/*
 * Creates exporters by format name and gives each one its document and a default target path.
 * Creation goes through the factory and then the setup step, which keeps a file name that is
 * already set. The default path joins a folder with the title, format name and current time. An
 * exporter with the pdf extension gets the downloads folder; others get the last export folder if
 * that is still a directory.
 */
#include "document/queldadocument.h"

#include "app/application.h"
#include "document/deviceiofactory.h"
#include "interchange/abstractexporter.h"
#include "model/screenplay/screenplay.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

#include <memory>

AbstractExporter *QueldaDocument::createExporter(const QString &format)
{
    QObject *object = DeviceIOFactory::instance().exporterFactory().create(format.toLatin1(), this);
    auto *exporter = qobject_cast<AbstractExporter *>(object);
    if (exporter == nullptr) {
        // The object may be null or of another type; deleting null does nothing.
        delete object;
        return nullptr;
    }
    setupExporter(exporter);
    return exporter;
}

void QueldaDocument::setupExporter(AbstractExporter *exporter)
{
    if (exporter == nullptr)
        return;

    exporter->setDocument(this);
    if (!exporter->fileName().isEmpty())
        return;

    QString baseName = m_screenplay->title();
    if (baseName.isEmpty())
        baseName = QStringLiteral("Quelda Screenplay");
    const QString name = baseName + QStringLiteral(" - ") + exporter->formatName()
        + QStringLiteral(" - ")
        + QDateTime::currentDateTime().toString(QStringLiteral("MMM dd yyyy h.m AP"))
        + QStringLiteral(".ext");

    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (exporter->fileNameExtension() != QStringLiteral("pdf")) {
        // Declared outside the inner block so that the fallback settings live until the folder is
        // read from them.
        std::unique_ptr<QSettings> ownSettings;
        QSettings *settings
            = Application::instance() != nullptr ? Application::instance()->settings() : nullptr;
        if (settings == nullptr) {
            ownSettings = std::make_unique<QSettings>(
                Application::settingsFilePath(), QSettings::IniFormat);
            settings = ownSettings.get();
        }
        const QUrl url(
            settings->value(QStringLiteral("Workspace/lastOpenExportFolderUrl")).toString());
        if (!url.isEmpty() && QFileInfo(url.toLocalFile()).isDir())
            folder = url.toLocalFile();
    }

    exporter->setFileName(folder + QLatin1Char('/') + name);
}
