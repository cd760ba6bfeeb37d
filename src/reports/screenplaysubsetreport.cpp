/*
 * Cuts a screenplay down to the entries at chosen positions and can put a list of the resulting
 * scenes before the content. The setters store the choice, includeScreenplayElement() tests an
 * element against it, and inject() later reads the finished subset to write the list. The title
 * and the file name are derived from the same choice together with the base class's filters, so a
 * change to the meaning of the numbers affects all of these.
 */
#include "reports/screenplaysubsetreport.h"

#include "document/queldadocument.h"
#include "formatting/screenplayformat.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>

#include <algorithm>

ScreenplaySubsetReport::ScreenplaySubsetReport(QObject *parent)
    : AbstractScreenplaySubsetReport(parent)
{
}

ScreenplaySubsetReport::~ScreenplaySubsetReport() = default;

// Keeps the list sorted, so the same choice in another order is no change: with {2, 5} stored, {5,
// 2} fails the first comparison, matches the second after sorting, and no signal is sent.
// Duplicates are kept and count in the title and the file name.
void ScreenplaySubsetReport::setSceneNumbers(const QList<int> &value)
{
    if (m_sceneNumbers == value)
        return;
    QList<int> sorted = value;
    std::sort(sorted.begin(), sorted.end());
    if (m_sceneNumbers == sorted)
        return;
    m_sceneNumbers = sorted;
    emit sceneNumbersChanged();
}

void ScreenplaySubsetReport::setGenerateSummary(bool value)
{
    if (m_generateSummary == value)
        return;
    m_generateSummary = value;
    emit generateSummaryChanged();
}

QString ScreenplaySubsetReport::screenplaySubsetTitle() const
{
    if (m_sceneNumbers.isEmpty() && episodeNumbers().isEmpty() && tags().isEmpty())
        return QStringLiteral("All scenes of the screenplay.");

    // One filter is named, with episodes before tags and tags before scenes: two episodes and five
    // picked scenes give "Snapshot of 2 episode(s).".
    QString count;
    if (!episodeNumbers().isEmpty())
        count = QString::number(episodeNumbers().size()) + QStringLiteral(" episode(s).");
    else if (!tags().isEmpty())
        count = QString::number(tags().size()) + QStringLiteral(" tag(s).");
    else
        count = QString::number(m_sceneNumbers.size()) + QStringLiteral(" scene(s).");
    return QStringLiteral("Snapshot of ") + count;
}

// Breaks have no scene and omitted scenes are never printed, so both are turned down before the
// numbers are looked at. The comparison uses the element's position in the screenplay, so moving
// elements changes what a stored number selects.
bool ScreenplaySubsetReport::includeScreenplayElement(ScreenplayElement *element) const
{
    if (element->scene() == nullptr || element->isOmitted())
        return false;
    return m_sceneNumbers.isEmpty() || m_sceneNumbers.contains(element->elementIndex());
}

// Takes the first filter that is set, in the order episodes, tags, keywords, scene numbers, and
// works its words into the name. With no filter the name is returned unchanged.
QString ScreenplaySubsetReport::personalizedFileName(const QString &fileName) const
{
    QString words;
    if (!episodeNumbers().isEmpty()) {
        QStringList numbers;
        for (int number : episodeNumbers())
            numbers.append(QString::number(number));
        words = QStringLiteral("Ep ") + summarizeList(numbers);
    } else if (!tags().isEmpty()) {
        words = summarizeTags(tags());
    } else if (!keywords().isEmpty()) {
        // Up to three numbers are spelled out, as in "Scenes 2, 5, 9"; from four on the name gives
        // the count, "4 Scenes", which keeps it short.
        words = summarizeList(keywords());
    } else if (m_sceneNumbers.size() > 3) {
        words = QString::number(m_sceneNumbers.size()) + QStringLiteral(" Scenes");
    } else if (!m_sceneNumbers.isEmpty()) {
        QStringList numbers;
        for (int number : m_sceneNumbers)
            numbers.append(QString::number(number));
        words = QStringLiteral("Scenes ") + numbers.join(QStringLiteral(", "));
    }
    return words.isEmpty() ? fileName : insertIntoFileName(fileName, words);
}

// Does its work at one location, after the title page, and ignores calls for the others, so the
// summary is not repeated.
void ScreenplaySubsetReport::inject(QTextCursor *cursor, InjectLocation location)
{
    if (location != AfterTitlePage || !m_generateSummary || cursor == nullptr)
        return;

    const QueldaDocument *doc = document();
    const ScreenplayFormat *printFormat = doc != nullptr ? doc->printFormat() : nullptr;
    const QString family
        = printFormat != nullptr ? printFormat->defaultFont().family() : QString();

    QTextCharFormat baseFormat;
    baseFormat.setFontFamilies(QStringList { family });
    baseFormat.setFontPointSize(12);

    QTextBlockFormat headingBlock;
    headingBlock.setAlignment(Qt::AlignLeft);
    headingBlock.setTopMargin(20);
    // Copied from the base format so that heading and list share the font family; changes made to
    // the heading do not reach the list.
    QTextCharFormat headingFormat = baseFormat;
    headingFormat.setFontPointSize(20);
    headingFormat.setFontWeight(700);
    headingFormat.setFontItalic(true);
    headingFormat.setFontCapitalization(QFont::AllUppercase);
    cursor->insertBlock(headingBlock, headingFormat);
    cursor->insertText(QStringLiteral("SUMMARY:"));

    QTextBlockFormat introBlock;
    introBlock.setIndent(1);
    cursor->insertBlock(introBlock, baseFormat);
    cursor->insertText(QStringLiteral("The following scenes are included in this screenplay:"));

    QTextBlockFormat sceneBlock;
    sceneBlock.setIndent(2);
    // Reads the reduced screenplay, where the filters have already been applied, so they are not
    // tested again. If there is none, the page holds just the heading, the introduction and the
    // end line.
    if (const Screenplay *subset = subsetScreenplay()) {
        for (int row = 0; row < subset->elementCount(); ++row) {
            const ScreenplayElement *element = subset->elementAt(row);
            const Scene *scene = element->scene();
            // Scenes with a disabled heading have nothing to show here and are passed over.
            if (element->elementType() != ScreenplayElement::SceneElementType || scene == nullptr
                || !scene->heading()->isEnabled())
                continue;

            QString heading = scene->heading()->displayText().trimmed();
            // An empty moment can leave the separator dangling: "INT. HOUSE -" becomes "INT.
            // HOUSE". With a moment present, a dash at the end is part of the text and stays.
            if (scene->heading()->moment().isEmpty() && heading.endsWith(QLatin1Char('-')))
                heading = heading.chopped(1).trimmed();
            cursor->insertBlock(sceneBlock, baseFormat);
            cursor->insertText(QLatin1Char('[') + element->resolvedSceneNumber()
                + QStringLiteral("] - ") + heading);
        }
    }

    QTextBlockFormat endBlock;
    // The break follows the end line, so whatever is written next starts on a new page.
    endBlock.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysAfter);
    cursor->insertBlock(endBlock, baseFormat);
    cursor->insertText(QStringLiteral("-- end of scene list --"));
}

#include "moc_screenplaysubsetreport.cpp"
