/*
 * Holds the options of the structure PDF export and runs it. The setters store an option and
 * notify; doExport() then checks the document and hands this exporter to a StructureExporterScene,
 * which reads the options while it is being constructed. An option changed after that point has no
 * effect on the export under way.
 */
#include "interchange/structureexporter.h"

#include "core/errorreport.h"
#include "document/queldadocument.h"
#include "interchange/structureexporterscene.h"
#include "model/screenplay/screenplay.h"
#include "model/structure/structure.h"

StructureExporter::StructureExporter(QObject *parent)
    : AbstractExporter(parent)
{
    // Starts the option from what the canvas shows on its cards; without a document or structure
    // it is false.
    const QueldaDocument *document = QueldaDocument::instance();
    const Structure *structure = document != nullptr ? document->structure() : nullptr;
    m_preferFeaturedImage
        = structure != nullptr && structure->indexCardContent() == Structure::FeaturedPhoto;
}

StructureExporter::~StructureExporter() = default;

void StructureExporter::setInsertTitleCard(bool value)
{
    if (m_insertTitleCard == value)
        return;
    m_insertTitleCard = value;
    emit insertTitleCardChanged();
}

void StructureExporter::setEnableHeaderFooter(bool value)
{
    if (m_enableHeaderFooter == value)
        return;
    m_enableHeaderFooter = value;
    emit enableHeaderFooterChanged();
}

void StructureExporter::setPreferFeaturedImage(bool value)
{
    if (m_preferFeaturedImage == value)
        return;
    m_preferFeaturedImage = value;
    emit preferFeaturedImageChanged();
}

void StructureExporter::setWatermark(const QString &value)
{
    // No field of this class holds the text; the signal goes out when assignWatermark() returns
    // true.
    if (assignWatermark(value))
        emit watermarkChanged();
}

void StructureExporter::setComment(const QString &value)
{
    if (assignComment(value))
        emit commentChanged();
}

bool StructureExporter::doExport(QIODevice *device)
{
    QueldaDocument *document = this->document();
    Structure *structure = document != nullptr ? document->structure() : nullptr;
    if (structure == nullptr) {
        error()->setErrorMessage(QStringLiteral("No structure to export."));
        return false;
    }
    // Like the check above, this refuses before the device is touched and leaves the reason in
    // error().
    if (structure->canvasUIMode() != Structure::IndexCardUI) {
        error()->setErrorMessage(
            QStringLiteral("Only index card based structures can be exported."));
        return false;
    }

    // The constructor builds the complete scene, so only the title remains to be set before
    // writing.
    StructureExporterScene scene(this);
    const QString screenplayTitle
        = document->screenplay() != nullptr ? document->screenplay()->title() : QString();
    scene.setTitle(screenplayTitle + QStringLiteral(" - Structure"));
    return scene.exportToPdf(device);
}
