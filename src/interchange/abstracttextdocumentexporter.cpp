/*
 * Lays a screenplay out into a text document and copies finished bytes to an output device, on
 * behalf of its subclasses. The option setters only store and signal; prepareTextDocument reads
 * the options together with the subclass's virtual answers, hands them to a short-lived layout
 * object and runs it once. That layout is given this object as its injection interface. When a
 * tidying rule is on, the layout works from a tidied copy, whose ownership then passes to the text
 * document.
 */
#include "interchange/abstracttextdocumentexporter.h"

#include "core/errorreport.h"
#include "document/queldadocument.h"
#include "formatting/screenplaytextdocument.h"
#include "interchange/screenplayexportcopy.h"
#include "model/screenplay/screenplay.h"

#include <QIODevice>

#include <QTextDocument>

#include <memory>

namespace {
// Keeps a tidied copy of the screenplay as long as the text document made from it: the title
// page is drawn from the screenplay when the document is printed, after it was written.
class ExportCopyKeeper : public QObject
{
public:
    ExportCopyKeeper(std::unique_ptr<ScreenplayExportCopy> copy, QObject *parent)
        : QObject(parent)
        , m_copy(std::move(copy))
    {
    }

private:
    // Freed with the keeper, which the parent text document deletes along with its other children.
    std::unique_ptr<ScreenplayExportCopy> m_copy;
};
} // namespace

AbstractTextDocumentExporter::AbstractTextDocumentExporter(QObject *parent)
    : AbstractExporter(parent)
{
}

AbstractTextDocumentExporter::~AbstractTextDocumentExporter() = default;

void AbstractTextDocumentExporter::setListSceneCharacters(bool value)
{
    if (m_listSceneCharacters == value)
        return;
    m_listSceneCharacters = value;
    emit listSceneCharactersChanged();
}

void AbstractTextDocumentExporter::setIncludeSceneSynopsis(bool value)
{
    if (m_includeSceneSynopsis == value)
        return;
    m_includeSceneSynopsis = value;
    emit includeSceneSynopsisChanged();
}

void AbstractTextDocumentExporter::setIncludeSceneFeaturedImage(bool value)
{
    if (m_includeSceneFeaturedImage == value)
        return;
    m_includeSceneFeaturedImage = value;
    emit includeSceneFeaturedImageChanged();
}

void AbstractTextDocumentExporter::setUseSceneColors(bool value)
{
    if (m_useSceneColors == value)
        return;
    m_useSceneColors = value;
    emit useSceneColorsChanged();
}

void AbstractTextDocumentExporter::setIncludeSceneComments(bool value)
{
    if (m_includeSceneComments == value)
        return;
    m_includeSceneComments = value;
    emit includeSceneCommentsChanged();
}

// The value counts twice: skipSceneElement answers from it, and prepareTextDocument needs it on
// before page breaks alone can select the printing purpose.
void AbstractTextDocumentExporter::setIncludeSceneContents(bool value)
{
    if (m_includeSceneContents == value)
        return;
    m_includeSceneContents = value;
    emit includeSceneContentsChanged();
}

void AbstractTextDocumentExporter::setUseSingleFont(bool value)
{
    if (m_useSingleFont == value)
        return;
    m_useSingleFont = value;
    emit useSingleFontChanged();
}

void AbstractTextDocumentExporter::setCapitalizeSentences(bool value)
{
    if (m_capitalizeSentences == value)
        return;
    m_capitalizeSentences = value;
    emit capitalizeSentencesChanged();
}

void AbstractTextDocumentExporter::setPolishParagraphs(bool value)
{
    if (m_polishParagraphs == value)
        return;
    m_polishParagraphs = value;
    emit polishParagraphsChanged();
}

// Adds nothing at any location; a subclass with something to insert overrides it.
void AbstractTextDocumentExporter::inject(QTextCursor *cursor, InjectLocation location)
{
    Q_UNUSED(cursor)
    Q_UNUSED(location)
}

// Both checks come before the layout is created, so a false result leaves the text document
// untouched. The options are read at the time of the call, and later changes to them do not reach
// a document already prepared.
bool AbstractTextDocumentExporter::prepareTextDocument(QTextDocument *textDocument)
{
    QueldaDocument *doc = document();
    Screenplay *screenplay = doc != nullptr ? doc->screenplay() : nullptr;
    if (screenplay == nullptr) {
        error()->setErrorMessage(tr("No document available to export."));
        return false;
    }
    if (textDocument == nullptr) {
        error()->setErrorMessage(tr("No text document to export into."));
        return false;
    }

    // The rules tidy what is exported, not what the user wrote.
    ScreenplayExportCopy::Rules rules;
    if (m_capitalizeSentences)
        rules |= ScreenplayExportCopy::CapitalizeSentences;
    if (m_polishParagraphs)
        rules |= ScreenplayExportCopy::PolishParagraphs;
    // Stays null when no rule is on, and the layout then reads the user's own screenplay. It is
    // declared before the layout because locals are destroyed in reverse order: the layout must
    // never outlive the copy it refers to.
    std::unique_ptr<ScreenplayExportCopy> copy;
    if (rules != ScreenplayExportCopy::Rules()) {
        copy = std::make_unique<ScreenplayExportCopy>(screenplay, rules);
        // From here on screenplay means the copy, so the layout and the title page centring below
        // both take it from there. The print format still comes from the document.
        screenplay = copy->screenplay();
    }

    ScreenplayTextDocument layout;
    layout.setTitlePage(generateTitlePage());
    layout.setIncludeLoglineInTitlePage(includeLogline());
    layout.setSceneNumbers(includeSceneNumbers());
    layout.setSceneIcons(includeSceneIcons());
    layout.setSceneColors(m_useSceneColors);
    layout.setListSceneCharacters(m_listSceneCharacters);
    layout.setIncludeSceneSynopsis(m_includeSceneSynopsis);
    layout.setIncludeSceneFeaturedImage(m_includeSceneFeaturedImage);
    layout.setIncludeSceneComments(m_includeSceneComments);
    layout.setPrintEachSceneOnANewPage(printEachSceneOnANewPage());
    layout.setPrintEachActOnANewPage(printEachActOnANewPage());
    layout.setIncludeActBreaks(includeActBreaks());
    layout.setUseSingleFont(m_useSingleFont);
    // The layout is filled by the one explicit syncNow below, once everything is set.
    layout.setSyncEnabled(false);

    // Page breaks ask for the printing purpose only while scene contents are included. With
    // usePrintingPurpose false, usePageBreaks true and contents off, the layout is for display and
    // the marker option is left alone.
    if (usePrintingPurpose() || (usePageBreaks() && m_includeSceneContents)) {
        layout.setPurpose(ScreenplayTextDocument::ForPrinting);
        layout.setIncludeMoreAndContdMarkers(usePageBreaks());
    } else {
        layout.setPurpose(ScreenplayTextDocument::ForDisplay);
    }

    layout.setScreenplay(screenplay);
    layout.setFormatting(doc->printFormat());
    layout.setTitlePageIsCentered(screenplay->isTitlePageIsCentered());
    layout.setTextDocument(textDocument);
    layout.setInjection(this);
    layout.syncNow(progress());
    // The layout goes now, before the copy it refers to; the copy stays with the document.
    if (copy != nullptr)
        new ExportCopyKeeper(std::move(copy), textDocument);
    return true;
}

bool AbstractTextDocumentExporter::copyToDevice(QIODevice *source, QIODevice *device)
{
    // Takes the device that failed, since the reason is read from that one; without a reason the
    // message goes out bare.
    const auto fail = [this](const QIODevice *which) {
        const QString reason = which->errorString();
        error()->setErrorMessage(reason.isEmpty()
                ? tr("Could not write the export.")
                : tr("Could not write the export (%1).").arg(reason));
        return false;
    };

    // The source may stand at its end after being written. It must allow seeking: a sequential
    // device fails here.
    if (!source->seek(0))
        return fail(source);
    QByteArray chunk;
    while (true) {
        // An empty chunk means either the end or a read error, which the atEnd check after the
        // loop tells apart. A source of 150000 bytes arrives as 65535, 65535 and 18930.
        chunk = source->read(65535);
        if (chunk.isEmpty())
            break;
        // A short write counts as a failure too. What was written before it stays on the device.
        if (device->write(chunk) != chunk.size())
            return fail(device);
    }
    if (!source->atEnd())
        return fail(source);
    return true;
}

#include "moc_abstracttextdocumentexporter.cpp"
