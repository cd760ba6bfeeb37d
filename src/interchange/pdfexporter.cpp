/*
 * Lays the screenplay out as a text document, prints it page by page to a temporary PDF and copies
 * the result to the target device. The setters hold the options and signal real changes; printing
 * per scene and per act exclude each other. doExport() copies nothing to the target until printing
 * has succeeded, and a failed run leaves the page count at zero.
 */
#include "interchange/pdfexporter.h"

#include "core/defaultdpi.h"
#include "core/errorreport.h"
#include "document/queldadocument.h"
#include "formatting/formattingsettings.h"
#include "formatting/headerfooter.h"
#include "formatting/qtextdocumentpagedprinter.h"
#include "formatting/screenplayformat.h"
#include "formatting/screenplaypagelayout.h"
#include "formatting/watermark.h"
#include "model/screenplay/screenplay.h"

#include <QCoreApplication>
#include <QDir>
#include <QIODevice>
#include <QMarginsF>
#include <QPageLayout>
#include <QPdfWriter>
#include <QTemporaryFile>
#include <QTextDocument>

PdfExporter::PdfExporter(QObject *parent)
    : AbstractTextDocumentExporter(parent)
{
}

PdfExporter::~PdfExporter() = default;

void PdfExporter::setGenerateTitlePage(bool value)
{
    if (m_generateTitlePage == value)
        return;
    m_generateTitlePage = value;
    emit generateTitlePageChanged();
}

void PdfExporter::setIncludeLogline(bool value)
{
    if (m_includeLogline == value)
        return;
    m_includeLogline = value;
    emit includeLoglineChanged();
}

void PdfExporter::setUsePageBreaks(bool value)
{
    if (m_usePageBreaks == value)
        return;
    m_usePageBreaks = value;
    emit usePageBreaksChanged();
}

void PdfExporter::setIncludeSceneNumbers(bool value)
{
    if (m_includeSceneNumbers == value)
        return;
    m_includeSceneNumbers = value;
    emit includeSceneNumbersChanged();
}

void PdfExporter::setIncludeSceneIcons(bool value)
{
    if (m_includeSceneIcons == value)
        return;
    m_includeSceneIcons = value;
    emit includeSceneIconsChanged();
}

// Turning this on turns the per-act option off, and the other setter does the reverse. The mutual
// calls end at once because the nested one passes false, which skips its own call back. Both
// options may be off together.
void PdfExporter::setPrintEachSceneOnANewPage(bool value)
{
    if (m_printEachSceneOnANewPage == value)
        return;
    m_printEachSceneOnANewPage = value;
    emit printEachSceneOnANewPageChanged();
    if (value)
        setPrintEachActOnANewPage(false);
}

void PdfExporter::setPrintEachActOnANewPage(bool value)
{
    if (m_printEachActOnANewPage == value)
        return;
    m_printEachActOnANewPage = value;
    emit printEachActOnANewPageChanged();
    if (value)
        setPrintEachSceneOnANewPage(false);
}

void PdfExporter::setIncludeActBreaks(bool value)
{
    if (m_includeActBreaks == value)
        return;
    m_includeActBreaks = value;
    emit includeActBreaksChanged();
}

// The signal depends on the result of assignWatermark(), so the comparison that the other setters
// make inline isn't repeated here.
void PdfExporter::setWatermark(const QString &value)
{
    if (assignWatermark(value))
        emit watermarkChanged();
}

void PdfExporter::setComment(const QString &value)
{
    if (assignComment(value))
        emit commentChanged();
}

bool PdfExporter::doExport(QIODevice *device)
{
    // Reset first and filled in on the last step, so after any early return the count is 0 and not
    // that of an earlier export.
    m_printedPageCount = 0;

    QueldaDocument *doc = document();
    if (doc == nullptr || doc->screenplay() == nullptr) {
        error()->setErrorMessage(tr("No document available to export."));
        return false;
    }

    // Settings the page layout stores on the way reach the disk while the pages are printed.
    const FormattingSettings::WriteBehindScope settingsWrites;

    // The PDF engine does not watch its device, so it prints into a private
    // temporary file and the copy onto the target is checked.
    QTemporaryFile pdfFile(QDir::tempPath() + QStringLiteral("/quelda-pdfexporter-XXXXXX.pdf"));
    // The file must be open before the writer gets it. It is also declared ahead of the writer, so
    // it is destroyed after it and the writer's device pointer stays valid.
    if (!pdfFile.open()) {
        error()->setErrorMessage(
            tr("Could not create a temporary file (%1).").arg(pdfFile.errorString()));
        return false;
    }

    QPdfWriter writer(&pdfFile);
    writer.setResolution(Utils::defaultDpi());
    writer.setPdfVersion(QPagedPaintDevice::PdfVersion_1_6);
    writer.setTitle(doc->screenplay()->title());
    writer.setCreator(QCoreApplication::applicationName() + QLatin1Char(' ')
        + QCoreApplication::applicationVersion() + QStringLiteral(" Printer"));
    if (ScreenplayFormat *format = doc->printFormat())
        format->pageLayout()->configure(&writer);
    // Set after configure(), so these margins replace any that the page layout has applied: 0.2
    // inch left and right, 0.1 inch top and bottom.
    writer.setPageMargins(QMarginsF(0.2, 0.1, 0.2, 0.1), QPageLayout::Inch);

    QTextDocument textDocument;
    if (!prepareTextDocument(&textDocument))
        return false;
    // Both texts are attached to the document as dynamic properties, which has to happen before
    // print() receives it.
    textDocument.setProperty("#comment", comment());
    textDocument.setProperty("#watermark", watermark());

    PdfSideBar sideBar;
    QTextDocumentPagedPrinter printer;
    printer.setSideBar(&sideBar);
    // A title page carries no header, footer or watermark.
    printer.header()->setVisibleFromPageOne(!m_generateTitlePage);
    printer.footer()->setVisibleFromPageOne(!m_generateTitlePage);
    printer.watermark()->setVisibleFromPageOne(!m_generateTitlePage);

    // The printer's own message is passed on when it has one; otherwise a general one is set, so
    // the user doesn't get an empty error.
    if (!printer.print(&textDocument, &writer)) {
        const QString reason = printer.errorReport()->errorMessage();
        error()->setErrorMessage(
            reason.isEmpty() ? tr("Could not print the PDF document.") : reason);
        return false;
    }
    // Reached only with a completely printed file, so a print failure leaves the target device
    // without partial output.
    if (!copyToDevice(&pdfFile, device))
        return false;
    // Taken from the laid-out document, so a title page that is part of it is counted too.
    m_printedPageCount = textDocument.pageCount();
    return true;
}

#include "moc_pdfexporter.cpp"
