#include "document/queldadocument.h"

#include "app/application.h"
#include "core/garbagecollector.h"
#include "document/deviceiofactory.h"
#include "document/documentfilesystem.h"
#include "document/pagesetup.h"
#include "formatting/screenplayformat.h"
#include "formatting/screenplaypagelayout.h"
#include "interchange/abstractexporter.h"
#include "model/screenplay/screenplay.h"
#include "model/notebook/form.h"
#include "model/notebook/forms.h"
#include "model/structure/structure.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

#include <memory>

QueldaDocument *QueldaDocument::instance()
{
    static QPointer<QueldaDocument> theInstance;
    if (theInstance.isNull())
        theInstance = new QueldaDocument(QCoreApplication::instance());
    return theInstance;
}

QueldaDocument::QueldaDocument(QObject *parent)
    : QObject(parent)
{
    reset();
}

QueldaDocument::~QueldaDocument() = default;

void QueldaDocument::reset()
{
    Structure *oldStructure = m_structure;
    Screenplay *oldScreenplay = m_screenplay;
    ScreenplayFormat *oldFormat = m_printFormat;
    DocumentFileSystem *oldFileSystem = m_fileSystem;
    Forms *oldForms = m_forms;

    m_fileSystem = new DocumentFileSystem(this);
    m_forms = new Forms(this);
    m_structure = new Structure(this);
    m_screenplay = new Screenplay(this);
    m_printFormat = new ScreenplayFormat(this);

    emit structureChanged();
    emit screenplayChanged();
    emit printFormatChanged();
    emit formsChanged();

    PageSetup *oldPageSetup = m_pageSetup;
    m_pageSetup = new PageSetup(this);
    emit pageSetupChanged();
    m_printFormat->pageLayout()->setPaperSize(
        ScreenplayPageLayout::PaperSize(m_pageSetup->paperSize()));

    // The old screenplay goes before the scenes its entries show.
    GarbageCollector::instance()->add(oldScreenplay);
    GarbageCollector::instance()->add(oldStructure);
    GarbageCollector::instance()->add(oldFormat);
    GarbageCollector::instance()->add(oldFileSystem);
    GarbageCollector::instance()->add(oldForms);
    if (oldPageSetup != nullptr) {
        oldPageSetup->disconnect(this);
        GarbageCollector::instance()->add(oldPageSetup);
    }
}

Forms *QueldaDocument::globalForms() const
{
    return Forms::global();
}

Form *QueldaDocument::requestForm(const QString &id)
{
    if (Form *form = m_forms->findForm(id)) {
        form->setUseCount(form->useCount() + 1);
        return form;
    }

    const Forms *library = Forms::global();
    const Form *libraryForm = library != nullptr ? library->findForm(id) : nullptr;
    if (libraryForm == nullptr)
        return nullptr;

    Form *form = m_forms->addForm(QObjectSerializer::toJson(libraryForm));
    if (form != nullptr)
        form->setUseCount(1);
    return form;
}

void QueldaDocument::releaseForm(Form *form)
{
    if (form == nullptr || m_forms->indexOf(form) < 0)
        return;
    form->setUseCount(form->useCount() - 1);
    if (form->useCount() <= 0) {
        m_forms->remove(form);
        form->deleteLater();
    }
}

AbstractExporter *QueldaDocument::createExporter(const QString &format)
{
    QObject *object = DeviceIOFactory::instance().exporterFactory().create(format.toLatin1(), this);
    auto *exporter = qobject_cast<AbstractExporter *>(object);
    if (exporter == nullptr) {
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

#include "moc_queldadocument.cpp"
