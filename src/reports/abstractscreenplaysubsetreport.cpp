/*
 * Turns the chosen part of a document's screenplay into a laid-out text document. The setters only
 * store options and signal the change; doGenerate reads them all when it runs. It makes a tidied
 * copy of the scenes if a text rule is on, lets buildSubset filter the entries into a new
 * screenplay, then has a ScreenplayTextDocument write that into the text document. The subset may
 * point at scenes of the tidied copy, so wherever both are replaced or destroyed the subset has to
 * go first.
 */
#include "reports/abstractscreenplaysubsetreport.h"

#include "core/progressreport.h"
#include "core/smath.h"
#include "core/undohub.h"
#include "document/queldadocument.h"
#include "formatting/headerfooter.h"
#include "formatting/qtextdocumentpagedprinter.h"
#include "formatting/screenplaytextdocument.h"
#include "formatting/watermark.h"
#include "interchange/screenplayexportcopy.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"

#include <QScopedValueRollback>
#include <QTextDocument>

AbstractScreenplaySubsetReport::AbstractScreenplaySubsetReport(QObject *parent)
    : AbstractReportGenerator(parent)
{
}

// The subset is also a QObject child of the report, but children are deleted in the QObject
// destructor, which runs after m_exportCopy is destroyed. Deleting it by hand puts it first.
AbstractScreenplaySubsetReport::~AbstractScreenplaySubsetReport()
{
    // The subset may show scenes of the export copy.
    delete m_subset;
}

// The option setters all work like this one: an equal value returns without a signal, so a binding
// that writes back the same value ends there, and a new value is stored before the signal goes
// out. None of them touches a subset that is already built.
void AbstractScreenplaySubsetReport::setListSceneCharacters(bool value)
{
    if (m_listSceneCharacters == value)
        return;
    m_listSceneCharacters = value;
    emit listSceneCharactersChanged();
}

void AbstractScreenplaySubsetReport::setIncludeSceneSynopsis(bool value)
{
    if (m_includeSceneSynopsis == value)
        return;
    m_includeSceneSynopsis = value;
    emit includeSceneSynopsisChanged();
}

void AbstractScreenplaySubsetReport::setIncludeSceneFeaturedImage(bool value)
{
    if (m_includeSceneFeaturedImage == value)
        return;
    m_includeSceneFeaturedImage = value;
    emit includeSceneFeaturedImageChanged();
}

void AbstractScreenplaySubsetReport::setIncludeSceneComments(bool value)
{
    if (m_includeSceneComments == value)
        return;
    m_includeSceneComments = value;
    emit includeSceneCommentsChanged();
}

void AbstractScreenplaySubsetReport::setIncludeSceneContents(bool value)
{
    if (m_includeSceneContents == value)
        return;
    m_includeSceneContents = value;
    emit includeSceneContentsChanged();
}

void AbstractScreenplaySubsetReport::setIncludeSceneNumbers(bool value)
{
    if (m_includeSceneNumbers == value)
        return;
    m_includeSceneNumbers = value;
    emit includeSceneNumbersChanged();
}

void AbstractScreenplaySubsetReport::setUseSceneColors(bool value)
{
    if (m_useSceneColors == value)
        return;
    m_useSceneColors = value;
    emit useSceneColorsChanged();
}

void AbstractScreenplaySubsetReport::setGenerateTitlePage(bool value)
{
    if (m_generateTitlePage == value)
        return;
    m_generateTitlePage = value;
    emit generateTitlePageChanged();
}

void AbstractScreenplaySubsetReport::setIncludeLogline(bool value)
{
    if (m_includeLogline == value)
        return;
    m_includeLogline = value;
    emit includeLoglineChanged();
}

void AbstractScreenplaySubsetReport::setIncludeSceneIcons(bool value)
{
    if (m_includeSceneIcons == value)
        return;
    m_includeSceneIcons = value;
    emit includeSceneIconsChanged();
}

void AbstractScreenplaySubsetReport::setPrintEachSceneOnANewPage(bool value)
{
    if (m_printEachSceneOnANewPage == value)
        return;
    m_printEachSceneOnANewPage = value;
    emit printEachSceneOnANewPageChanged();
}

void AbstractScreenplaySubsetReport::setIncludeActBreaks(bool value)
{
    if (m_includeActBreaks == value)
        return;
    m_includeActBreaks = value;
    emit includeActBreaksChanged();
}

void AbstractScreenplaySubsetReport::setIgnorePageBreaks(bool value)
{
    if (m_ignorePageBreaks == value)
        return;
    m_ignorePageBreaks = value;
    emit ignorePageBreaksChanged();
}

void AbstractScreenplaySubsetReport::setCapitalizeSentences(bool value)
{
    if (m_capitalizeSentences == value)
        return;
    m_capitalizeSentences = value;
    emit capitalizeSentencesChanged();
}

void AbstractScreenplaySubsetReport::setPolishParagraphs(bool value)
{
    if (m_polishParagraphs == value)
        return;
    m_polishParagraphs = value;
    emit polishParagraphsChanged();
}

// The comparison depends on order: replacing 1, 2 by 2, 1 counts as a change. Filtering gives the
// same result for both, but subsetSubtitle prints the numbers in the order given here.
void AbstractScreenplaySubsetReport::setEpisodeNumbers(const QList<int> &value)
{
    if (m_episodeNumbers == value)
        return;
    m_episodeNumbers = value;
    emit episodeNumbersChanged();
}

// Stored as given; case is ignored only when buildSubset compares the entries.
void AbstractScreenplaySubsetReport::setTags(const QStringList &value)
{
    if (m_tags == value)
        return;
    m_tags = value;
    emit tagsChanged();
}

void AbstractScreenplaySubsetReport::setKeywords(const QStringList &value)
{
    if (m_keywords == value)
        return;
    m_keywords = value;
    emit keywordsChanged();
}

// Adds nothing by default. doGenerate registers the report itself as the injection of the layout,
// so a subclass only has to override this to write text of its own at the given location.
void AbstractScreenplaySubsetReport::inject(QTextCursor *cursor, InjectLocation location)
{
    Q_UNUSED(cursor)
    Q_UNUSED(location)
}

void AbstractScreenplaySubsetReport::configureTextDocumentPrinter(
    QTextDocumentPagedPrinter *printer, QTextDocument *document)
{
    Q_UNUSED(document)
    // A title page carries no header, footer or watermark.
    printer->header()->setVisibleFromPageOne(!m_generateTitlePage);
    printer->footer()->setVisibleFromPageOne(!m_generateTitlePage);
    printer->watermark()->setVisibleFromPageOne(!m_generateTitlePage);
}

// Appends the episode choice to the subclass's title. With "Screenplay Subset" and episodes 1 and
// 3 chosen the result is "Screenplay Subset [Episode 1, 3]"; with none chosen out of four it is
// "Screenplay Subset [All 4 Episodes]". A screenplay without episodes gets no suffix, even if
// numbers are set.
QString AbstractScreenplaySubsetReport::subsetSubtitle(const Screenplay *screenplay) const
{
    QString subtitle = screenplaySubsetTitle();
    const int episodeCount = screenplay->episodeCount();
    if (episodeCount < 1)
        return subtitle;

    if (!m_episodeNumbers.isEmpty()) {
        QStringList numbers;
        for (int number : m_episodeNumbers)
            numbers.append(QString::number(number));
        subtitle += QStringLiteral(" [Episode ") + numbers.join(QStringLiteral(", "))
            + QLatin1Char(']');
    } else if (episodeCount == 1) {
        subtitle += QStringLiteral(" [Episode 1]");
    } else {
        // arg() works on the suffix alone, so a percent sign in the subclass's title is left as it
        // is.
        subtitle += QStringLiteral(" [All %1 Episodes]").arg(episodeCount);
    }
    return subtitle;
}

// Walks the source once and copies the entries that pass every filter. Filters judge the entries
// of source; scenesFrom only supplies the scenes to show and is the same pointer as source when no
// text rule is on.
void AbstractScreenplaySubsetReport::buildSubset(Screenplay *source, Screenplay *scenesFrom)
{
    // The subset is the report's own: nothing of its making is the user's
    // to undo.
    const QScopedValueRollback<bool> noUndo(UndoHub::undoDisabled, true);

    auto *subset = new Screenplay(this);
    m_subset = subset;
    subset->setEmail(source->email());
    subset->setTitle(source->title());
    subset->setAuthor(source->author());
    subset->setAddress(source->address());
    subset->setBasedOn(source->basedOn());
    subset->setContact(source->contact());
    subset->setVersion(source->version());
    subset->setLogline(source->logline());
    // The one title page field not copied from the source: it names the selection instead.
    subset->setSubtitle(subsetSubtitle(source));
    subset->setPhoneNumber(source->phoneNumber());
    subset->setProperty("#useDocumentScreenplayForCoverPagePhoto", true);
    subset->setProperty("#avoidUpdateBreakTitles", true);

    // Without episodes the chosen numbers are ignored; otherwise a leftover choice such as episode
    // 2 would empty the report.
    const bool hasEpisodes = source->episodeCount() >= 1;
    // Also answers false for an empty subset, so it can be asked before the first entry is added.
    const auto lastIsEpisodeBreak = [subset] {
        const int count = subset->elementCount();
        ScreenplayElement *last = count > 0 ? subset->elementAt(count - 1) : nullptr;
        return last != nullptr && last->elementType() == ScreenplayElement::BreakElementType
            && last->breakType() == Screenplay::Episode;
    };
    // Needs a subset that is not empty; both callers ask lastIsEpisodeBreak first. The entry is
    // taken out of the list before it is deleted, so the subset holds no dangling pointer.
    const auto removeLast = [subset] {
        ScreenplayElement *last = subset->elementAt(subset->elementCount() - 1);
        subset->removeElement(last);
        delete last;
    };

    int episode = 0;
    for (int row = 0; row < source->elementCount(); ++row) {
        ScreenplayElement *element = source->elementAt(row);
        const bool isBreak = element->elementType() == ScreenplayElement::BreakElementType;
        // The first row opens episode 1 whether or not it is a break, and each later episode break
        // opens the next one. Rows of scene, scene, episode break, scene count as 1, 1, 2, 2, so a
        // break belongs to the episode it starts.
        if (row == 0 || (isBreak && element->breakType() == Screenplay::Episode))
            ++episode;

        // Breaks are skipped here too, so an episode that was not chosen leaves neither its own
        // break nor its act breaks behind.
        if (hasEpisodes && !m_episodeNumbers.isEmpty() && !m_episodeNumbers.contains(episode))
            continue;

        Scene *scene = isBreak ? nullptr : element->scene();
        if (!isBreak && scene != nullptr) {
            // One match within a list is enough, but a scene must pass both lists when both are
            // set. Breaks bypass these filters and are kept for every chosen episode.
            if (!m_tags.isEmpty()
                && !Utils::SMath::doListsIntersect(scene->groups(), m_tags, Qt::CaseInsensitive))
                continue;
            if (!m_keywords.isEmpty()
                && !Utils::SMath::doListsIntersect(scene->tags(), m_keywords, Qt::CaseInsensitive))
                continue;
        }
        // An entry that is no break and has no scene is dropped here, so includeScreenplayElement
        // is never asked about one, nor about a break.
        if (!isBreak && (scene == nullptr || !includeScreenplayElement(element)))
            continue;

        auto *copy = new ScreenplayElement(subset);
        copy->setElementType(element->elementType());
        if (isBreak) {
            copy->setBreakType(element->breakType());
            copy->setBreakTitle(element->breakTitle());
            copy->setBreakSubtitle(element->breakSubtitle());
            copy->setEpisodeIndex(element->episodeIndex());
            copy->setActIndex(element->actIndex());
            // The copy is not in the list yet, so this looks at the entry before it. An episode
            // break directly followed by another has nothing to show: if only episode 3 has
            // matching scenes and there are no act breaks, the breaks of 1 and 2 are removed in
            // turn as the next one arrives.
            if (element->breakType() == Screenplay::Episode && lastIsEpisodeBreak())
                removeLast();
        } else {
            // The export copy lists the same entries in the same order; its
            // scene is the tidied one, when the rules changed anything.
            ScreenplayElement *shown = scenesFrom != source && row < scenesFrom->elementCount()
                ? scenesFrom->elementAt(row)
                : element;
            // Falls back to the document's scene when the entry of the export copy has none.
            copy->setScene(shown->scene() != nullptr ? shown->scene() : scene);
            // The number comes from the full screenplay: if only scenes 2 and 5 are kept, they
            // still carry 2 and 5, not 1 and 2.
            copy->setProperty("#sceneNumber", element->sceneNumber());
            copy->setUserSceneNumber(element->userSceneNumber());
        }
        if (!m_ignorePageBreaks) {
            copy->setPageBreakBefore(element->isPageBreakBefore());
            copy->setPageBreakAfter(element->isPageBreakAfter());
        }
        subset->addElement(copy);
    }
    // No later break arrives to remove a last episode that stayed empty, so it is checked once
    // more after the loop.
    if (lastIsEpisodeBreak())
        removeLast();
}

bool AbstractScreenplaySubsetReport::doGenerate(QTextDocument *textDocument)
{
    QueldaDocument *doc = document();
    Screenplay *source = doc->screenplay();
    ProgressReport *report = progress();
    // Four ticks follow, and 4 x 0.25 makes 1. Adding or removing a stage means changing the step
    // as well.
    report->setProgressStep(0.25);

    // The rules tidy what is printed, never what the user wrote.
    report->setProgressText(QStringLiteral("Polishing text ..."));
    ScreenplayExportCopy::Rules rules;
    if (m_capitalizeSentences)
        rules |= ScreenplayExportCopy::CapitalizeSentences;
    if (m_polishParagraphs)
        rules |= ScreenplayExportCopy::PolishParagraphs;
    // The old subset goes before the export copy whose scenes it may show. The QPointer turns null
    // by itself, and deleting null on the first run does nothing.
    delete m_subset;
    m_exportCopy.reset();
    // With both rules off no copy is made and the subset shows the document's own scenes.
    if (rules != ScreenplayExportCopy::Rules())
        m_exportCopy = std::make_unique<ScreenplayExportCopy>(source, rules);

    report->setProgressText(QStringLiteral("Filtering scenes ..."));
    report->tick();
    buildSubset(source, m_exportCopy ? m_exportCopy->screenplay() : source);

    report->setProgressText(QStringLiteral("Preparing document ..."));
    report->tick();
    const bool pdf = format() == PdfFormat;
    {
        // The layout lives only within this block: it is gone before the report says it is done,
        // while m_subset and the text document remain.
        ScreenplayTextDocument layout;
        layout.setTitlePage(pdf && m_generateTitlePage);
        // The logline needs all three: PDF output, a title page and its own option.
        layout.setIncludeLoglineInTitlePage(pdf && m_generateTitlePage && m_includeLogline);
        layout.setSceneNumbers(m_includeSceneNumbers);
        layout.setSceneIcons(pdf && m_includeSceneIcons);
        layout.setSceneColors(m_useSceneColors);
        layout.setListSceneCharacters(m_listSceneCharacters);
        layout.setPrintEachSceneOnANewPage(pdf && m_printEachSceneOnANewPage);
        // Set before the screenplay and the text document are handed over: the content is to be
        // written once, by syncNow, when every option is in place.
        layout.setSyncEnabled(false);
        layout.setPurpose(pdf ? ScreenplayTextDocument::ForPrinting : ScreenplayTextDocument::ForDisplay);
        layout.setScreenplay(m_subset);
        layout.setFormatting(doc->printFormat());
        layout.setTextDocument(textDocument);
        layout.setIncludeSceneSynopsis(m_includeSceneSynopsis);
        layout.setIncludeSceneFeaturedImage(m_includeSceneFeaturedImage);
        layout.setIncludeSceneComments(m_includeSceneComments);
        layout.setIncludeActBreaks(m_includeActBreaks);
        // The only way includeSceneContents reaches the layout: it is read through
        // skipSceneElement, not passed by a setter.
        layout.setInjection(this);
        // Comes after all the settings above, so a subclass can override any of them, and before
        // syncNow, so that its changes still count.
        configureScreenplayTextDocument(layout);

        report->setProgressText(QStringLiteral("Paginating content ..."));
        report->tick();
        layout.syncNow();
    }

    report->setProgressText(QStringLiteral("Done!"));
    report->tick();
    return true;
}

// Null again once the subset is deleted, as the member is a QPointer. The pointer returned here
// must not be kept across another doGenerate, which deletes the subset.
Screenplay *AbstractScreenplaySubsetReport::subsetScreenplay() const
{
    return m_subset;
}

#include "moc_abstractscreenplaysubsetreport.cpp"
