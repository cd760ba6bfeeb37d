/*
 * Builds Fountain text from a document's screenplay and writes it to a device. generateText
 * gathers a title page and a body, with isWritten choosing the screenplay elements, and hands both
 * to Fountain::Writer; doExport sends the resulting text on. The switches are read when the text
 * is generated, so they must be set before that.
 */
#include "interchange/fountainexporter.h"

#include "core/errorreport.h"
#include "document/queldadocument.h"
#include "interchange/fountainwriter.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"

#include <QIODevice>
#include <QTextStream>

FountainExporter::FountainExporter(QObject *parent)
    : AbstractExporter(parent)
{
}

FountainExporter::~FountainExporter() = default;

// Returning early on an equal value keeps the signal for real changes, so a handler that writes
// the same value back does not loop.
void FountainExporter::setFollowStrictSyntax(bool value)
{
    if (m_followStrictSyntax == value)
        return;
    m_followStrictSyntax = value;
    emit followStrictSyntaxChanged();
}

void FountainExporter::setUseEmphasis(bool value)
{
    if (m_useEmphasis == value)
        return;
    m_useEmphasis = value;
    emit useEmphasisChanged();
}

void FountainExporter::setIncludeTitlePage(bool value)
{
    if (m_includeTitlePage == value)
        return;
    m_includeTitlePage = value;
    emit includeTitlePageChanged();
}

void FountainExporter::setIncludeActBreaks(bool value)
{
    if (m_includeActBreaks == value)
        return;
    m_includeActBreaks = value;
    emit includeActBreaksChanged();
}

void FountainExporter::setIncludeEpisodeBreaks(bool value)
{
    if (m_includeEpisodeBreaks == value)
        return;
    m_includeEpisodeBreaks = value;
    emit includeEpisodeBreaksChanged();
}

bool FountainExporter::isWritten(const ScreenplayElement *element) const
{
    // Scenes pass before the break type is looked at, so no switch can drop one.
    if (element->elementType() == ScreenplayElement::SceneElementType)
        return true;
    switch (element->breakType()) {
    case Screenplay::Act:
        return m_includeActBreaks;
    case Screenplay::Episode:
        return m_includeEpisodeBreaks;
    default:
        return false; // intervals never
    }
}

QString FountainExporter::generateText() const
{
    QueldaDocument *doc = document();
    Screenplay *screenplay = doc != nullptr ? doc->screenplay() : nullptr;
    if (screenplay == nullptr)
        return QString();

    // Stays empty when the title page is switched off; the writer is given it either way.
    Fountain::TitlePage titlePage;
    if (m_includeTitlePage)
        Fountain::populateTitlePage(screenplay, titlePage);

    Fountain::Body body;
    Fountain::appendScreenplay(
        screenplay, body, [this](ScreenplayElement *element) { return isWritten(element); });

    // Each switch contributes its own flag or 0, so with both off the options are 0.
    const int options = (m_useEmphasis ? Fountain::Writer::Emphasis : 0)
        | (m_followStrictSyntax ? Fountain::Writer::StrictSyntax : 0);
    return Fountain::Writer(titlePage, body, options).toString();
}

bool FountainExporter::doExport(QIODevice *device)
{
    // For a missing document generateText just returns an empty string, so this check is what
    // turns that case into a reported failure.
    if (document() == nullptr) {
        error()->setErrorMessage(tr("No document available to export."));
        return false;
    }

    // Fountain::Writer::write closes the device, which a QSaveFile must not
    // be before its commit; the text goes through a stream instead, whose
    // status tells whether every byte was written.
    return writeText(device, generateText());
}

#include "moc_fountainexporter.cpp"
