// Text operations of Screenplay over the scenes it shows.

#include "model/screenplay/screenplay.h"

#include "core/applicationservices.h"
#include "core/formatranges.h"
#include "core/notification.h"
#include "core/utilsfile.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneelement.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/screenplaybudget.h"
#include "model/screenplay/screenplay_p.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QJsonObject>
#include <QSet>

using ScreenplayPrivate::WaitCursor;

namespace {

// The replacements of the matches ({"from", "to"} objects, "to" inclusive, ascending) in text:
// those that overlap an earlier one or lie outside the text are left out.
QList<Utils::TextReplacement> replacementsIn(
    const QString &before, const QJsonArray &matches, const QString &replacementText)
{
    QList<Utils::TextReplacement> replacements;
    // First position not yet taken by a replacement. In "aaaa" the matches 0-1, 1-2 and 2-3 leave
    // 0-1 and 2-3: the middle one starts at 1, before the end at 2.
    qsizetype end = 0;
    for (const QJsonValue &value : matches) {
        const QJsonObject match = value.toObject();
        // A missing "from" reads as -1 and fails the range check below; so does a missing "to".
        const qsizetype from = match.value(QStringLiteral("from")).toInt(-1);
        const qsizetype to = match.value(QStringLiteral("to")).toInt(-1);
        // Matches that overlap an earlier one or lie outside the text are not
        // replaced.
        if (from < end || to < from || to >= before.size())
            continue;
        // "to" is inclusive, so a match from 3 to 5 has length 3.
        replacements.append({ from, to - from + 1, replacementText.size() });
        end = to + 1;
    }
    return replacements;
}

// The bytes the replacements add to text (fewer than none when they shorten it).
qint64 replacementGrowth(const QString &text, const QList<Utils::TextReplacement> &replacements,
    const QString &replacementText)
{
    // Measured in UTF-8 bytes, not characters: "cat" replaced by "café" grows by 5 - 3 = 2.
    const qint64 replacementSize = Utils::File::utf8Size(replacementText);
    qint64 growth = 0;
    for (const Utils::TextReplacement &replacement : replacements) {
        growth += replacementSize
            - Utils::File::utf8Size(
                QStringView(text).mid(replacement.position, replacement.length));
    }
    return growth;
}

// Replaces the matches in the paragraph's text at once; its format ranges stay on the same
// words. The number of replacements made.
int replaceInParagraph(
    SceneElement *paragraph, const QJsonArray &matches, const QString &replacementText)
{
    const QString before = paragraph->text();
    const QList<Utils::TextReplacement> replacements
        = replacementsIn(before, matches, replacementText);
    if (replacements.isEmpty())
        return 0;

    QString after = before;
    // Last match first, so the positions of the earlier ones still hold when their turn comes.
    for (auto it = replacements.crbegin(); it != replacements.crend(); ++it)
        after.replace(it->position, it->length, replacementText);
    // The replacements carry positions in the old text, which is what the current format ranges
    // refer to.
    QList<QTextLayout::FormatRange> formats
        = Utils::formatRangesAfterReplacements(paragraph->textFormats(), replacements);

    // The paragraph keeps its text trimmed: white space that a replacement
    // brought to either end goes, and the ranges with it.
    qsizetype leading = 0;
    while (leading < after.size() && after.at(leading).isSpace())
        ++leading;
    qsizetype trailing = 0;
    // Bounded by what the leading run left over, so a text of white space alone is not counted
    // from both ends: three spaces give leading 3 and trailing 0.
    while (trailing < after.size() - leading && after.at(after.size() - 1 - trailing).isSpace())
        ++trailing;
    // Positions in the replaced text before trimming, leading one first, since the ranges are now
    // in those terms.
    QList<Utils::TextReplacement> trims;
    if (leading > 0)
        trims.append({ 0, leading, 0 });
    if (trailing > 0)
        trims.append({ after.size() - trailing, trailing, 0 });
    formats = Utils::formatRangesAfterReplacements(formats, trims);

    // Text first, then the ranges, which are positions in the text once trimmed.
    paragraph->setText(after);
    paragraph->setTextFormats(formats);
    return int(replacements.size());
}

} // namespace

// Lists the matches in screenplay order, as objects with the row, the paragraph and the inclusive
// range. Breaks, omitted entries and entries without a scene are passed over. A scene shown by two
// entries is reported under both rows.
QJsonArray Screenplay::search(const QString &text, int flags) const
{
    const WaitCursor waitCursor;
    QJsonArray results;
    for (int row = 0; row < m_elements.size(); ++row) {
        const ScreenplayElement *element = m_elements.at(row);
        const Scene *scene = element->scene();
        if (element->elementType() == ScreenplayElement::BreakElementType || element->isOmitted()
            || scene == nullptr)
            continue;
        // Runs on across the paragraphs of a scene: two matches in the first and one in the fourth
        // are 0, 1 and 2.
        int sceneResultIndex = 0;
        for (int p = 0; p < scene->elementCount(); ++p) {
            const QJsonArray matches = scene->elementAt(p)->find(text, flags);
            for (const QJsonValue &match : matches) {
                const QJsonObject range = match.toObject();
                QJsonObject result;
                result.insert(QStringLiteral("sceneIndex"), row);
                result.insert(QStringLiteral("elementIndex"), p);
                result.insert(QStringLiteral("sceneResultIndex"), sceneResultIndex++);
                result.insert(QStringLiteral("from"), range.value(QStringLiteral("from")));
                result.insert(QStringLiteral("to"), range.value(QStringLiteral("to")));
                results.append(result);
            }
        }
    }
    return results;
}

// Returns the number of replacements made, which is 0 both when nothing matched and when the
// result would be too large; only the latter posts a notification.
int Screenplay::replace(const QString &text, const QString &replacementText, int flags)
{
    const WaitCursor waitCursor;
    // The matches are kept from the measuring pass, so what is replaced later is what was
    // measured.
    struct ParagraphMatches
    {
        SceneElement *paragraph = nullptr;
        QJsonArray matches;
    };
    struct SceneMatches
    {
        Scene *scene = nullptr;
        QList<ParagraphMatches> paragraphs;
    };

    // Everything is found and measured first: a replacement that would take the screenplay or
    // one of its scenes past what it may hold is refused before anything changes. A scene
    // shown by several entries is replaced once: a second visit would replace inside what the
    // first one put in.
    QList<SceneMatches> found;
    QSet<Scene *> visited;
    qint64 growth = 0;
    const Scene *largest = nullptr;
    ScreenplayBudget::Usage largestAfter;
    for (ScreenplayElement *element : std::as_const(m_elements)) {
        Scene *scene = element->scene();
        if (scene == nullptr || visited.contains(scene))
            continue;
        visited.insert(scene);
        SceneMatches sceneMatches { scene, {} };
        qint64 sceneGrowth = 0;
        for (int p = 0; p < scene->elementCount(); ++p) {
            SceneElement *paragraph = scene->elementAt(p);
            const QJsonArray matches = paragraph->find(text, flags);
            if (matches.isEmpty())
                continue;
            // Uses the same filter as the replacement itself, so overlapping matches do not count
            // towards the growth. White space trimmed afterwards is not deducted, so the estimate
            // can lie above the final size.
            sceneGrowth += replacementGrowth(paragraph->text(),
                replacementsIn(paragraph->text(), matches, replacementText), replacementText);
            sceneMatches.paragraphs.append({ paragraph, matches });
        }
        if (sceneMatches.paragraphs.isEmpty())
            continue;
        growth += sceneGrowth;
        const ScreenplayBudget::Usage held = ScreenplayBudget::sceneUsage(scene);
        // Of the scenes that would pass the limit, the one that ends up longest is kept for the
        // message. If none passes, largest stays null and no scene stops the replacement.
        if (ScreenplayBudget::passes(held.textSize, sceneGrowth,
                ScreenplayBudget::maximumSceneTextSize)
            && (largest == nullptr || held.textSize + sceneGrowth > largestAfter.textSize)) {
            largest = scene;
            largestAfter = { held.textSize + sceneGrowth, held.paragraphCount };
        }
        found.append(sceneMatches);
    }

    const qint64 held = ScreenplayBudget::usage(this).textSize;
    QString tooMuch;
    // The limit of the whole screenplay comes first, so its message wins when a scene is too long
    // as well.
    if (ScreenplayBudget::passes(held, growth, ScreenplayBudget::maximumTextSize)) {
        tooMuch = tr("The replacement would take the screenplay from %1 to %2; a screenplay "
                     "holds at most %3.")
                      .arg(Utils::File::sizeText(held), Utils::File::sizeText(held + growth),
                          Utils::File::sizeText(ScreenplayBudget::maximumTextSize));
    } else if (largest != nullptr) {
        tooMuch = tr("The replacement would take the scene \"%1\" to %2; a scene holds at "
                     "most %3.")
                      .arg(largest->heading()->displayText(),
                          Utils::File::sizeText(largestAfter.textSize),
                          Utils::File::sizeText(ScreenplayBudget::maximumSceneTextSize));
    }
    if (!tooMuch.isEmpty()) {
        Notification::post(this, tr("Too much to replace."), tooMuch);
        return 0;
    }

    int total = 0;
    for (const SceneMatches &sceneMatches : std::as_const(found)) {
        Scene *scene = sceneMatches.scene;
        // One capture spans all paragraphs of the scene, and the refresh is sent once, after the
        // capture has closed.
        scene->beginUndoCapture(true);
        for (const ParagraphMatches &each : sceneMatches.paragraphs)
            total += replaceInParagraph(each.paragraph, each.matches, replacementText);
        scene->endUndoCapture();
        emit scene->sceneRefreshed();
    }
    return total;
}

bool Screenplay::polishText()
{
    bool changed = false;
    Scene *previousScene = nullptr;
    for (ScreenplayElement *element : std::as_const(m_elements)) {
        if (element->elementType() == ScreenplayElement::BreakElementType) {
            // The first scene of an episode is polished with no previous scene. Other breaks do
            // not interrupt the chain, nor do entries without a scene.
            if (element->breakType() == Episode)
                previousScene = nullptr;
            continue;
        }
        Scene *scene = element->scene();
        if (scene == nullptr)
            continue;
        // The compound assignment calls each scene even after one has changed; a short-circuiting
        // "or" would stop at the first change.
        changed |= scene->polishText(previousScene);
        previousScene = scene;
    }
    return changed;
}

// True when at least one scene reports a change. Unlike polishText it treats each scene by itself,
// so breaks play no part.
bool Screenplay::capitalizeSentences()
{
    bool changed = false;
    for (ScreenplayElement *element : std::as_const(m_elements)) {
        if (element->elementType() == ScreenplayElement::SceneElementType
            && element->scene() != nullptr)
            changed |= element->scene()->capitalizeSentences();
    }
    return changed;
}

void Screenplay::resetTextAlignment(Qt::Alignment newAlignment)
{
    // In force for the whole walk, so setting the alignment paragraph by paragraph leaves no undo
    // records.
    const ScreenplayPrivate::UndoSwitchOff undoOff;
    for (ScreenplayElement *element : std::as_const(m_elements)) {
        Scene *scene = element->scene();
        if (scene == nullptr)
            continue;
        for (int p = 0; p < scene->elementCount(); ++p)
            scene->elementAt(p)->setAlignment(newAlignment);
    }
}

// Picks for the application's font the largest listed size whose line spacing does not exceed that
// of reference.
QFont Screenplay::partEditorFont(const QFont &reference) const
{
    QFont font = QGuiApplication::font();
    const QList<int> sizes = QFontDatabase::pointSizes(font.family(), font.styleName());
    const qreal referenceHeight = QFontMetricsF(reference).lineSpacing();
    for (int i = 0; i < sizes.size(); ++i) {
        QFont candidate = font;
        candidate.setPointSize(sizes.at(i));
        if (QFontMetricsF(candidate).lineSpacing() > referenceHeight) {
            // The size before the first one that is too tall: if 12 is too tall in 8, 9, 10, 12,
            // the result is 10. When even the smallest is too tall, it is used all the same. This
            // relies on the sizes being in ascending order.
            font.setPointSize(sizes.at(qMax(i - 1, 0)));
            return font;
        }
    }
    // Reached when no listed size is taller than the reference, or when the font lists none. The
    // lower bound of 1 matters because QFont does not accept a point size of zero or less.
    font.setPointSize(qMax(ApplicationServices::instance()->idealFontPointSize() - 2, 1));
    return font;
}
