/*
 * Writes the title, the credit line and then one section per location into a text document.
 * locationHeadings first collects the headings from the structure; doGenerate then drops the
 * scenes that the screenplay does not show, groups the rest by location type and moment, and
 * prints each group with its scene numbers and synopses. Everything goes through one cursor inside
 * one edit block, and progress ticks once per location.
 */
#include "reports/locationreport.h"

#include "core/progressreport.h"
#include "document/queldadocument.h"
#include "formatting/screenplayformat.h"
#include "languages/languageengine.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"
#include "model/structure/structure.h"
#include "model/structure/structureelement.h"
#include "reports/reportcredit.h"

#include <QTextCursor>
#include <QTextDocument>

namespace {

// A synopsis longer than 40 characters is cut to 37 and "...".
QString locationSynopsis(const QString &synopsis)
{
    // The dots count towards the limit: 40 characters stay whole, while 41 become 37 + 3 = 40.
    return synopsis.length() > 40 ? synopsis.left(37) + QStringLiteral("...") : synopsis;
}

// Enabled headings by non-empty location, in structure order. Built here so
// that the report never works from an index that is waiting to be updated.
QMap<QString, QList<SceneHeading *>> locationHeadings(const Structure *structure)
{
    // QMap keeps its keys sorted, which is what puts the locations in order in the report. A null
    // structure leaves the map empty.
    QMap<QString, QList<SceneHeading *>> ret;
    for (int i = 0; structure != nullptr && i < structure->elementCount(); ++i) {
        const Scene *scene = structure->elementAt(i)->scene();
        SceneHeading *heading = scene != nullptr ? scene->heading() : nullptr;
        if (heading != nullptr && heading->isEnabled() && !heading->location().isEmpty())
            ret[heading->location()].append(heading);
    }
    return ret;
}

} // namespace

LocationReport::LocationReport(QObject *parent)
    : AbstractReportGenerator(parent)
{
}

LocationReport::~LocationReport() = default;

bool LocationReport::doGenerate(QTextDocument *document)
{
    QueldaDocument *doc = this->document();
    const Screenplay *screenplay = doc->screenplay();
    const Structure *structure = doc->structure();

    // One indent level is 20 units, so the levels 1, 2 and 3 used below for type, moment and scene
    // start at 20, 40 and 60.
    document->setIndentWidth(20);
    QTextCursor cursor(document);
    // Groups all insertions into one edit, so the document is not laid out again after each of
    // them. It must be matched by endEditBlock, so a return added in between has to close it
    // first.
    cursor.beginEditBlock();

    QTextCharFormat baseFormat;
    if (doc->printFormat() != nullptr)
        baseFormat.setFontFamilies({ doc->printFormat()->defaultFont().family() });
    baseFormat.setFontPointSize(12);

    QTextBlockFormat titleBlock;
    titleBlock.setAlignment(Qt::AlignHCenter);
    QTextCharFormat titleFormat = baseFormat;
    titleFormat.setFontPointSize(24);
    titleFormat.setFontCapitalization(QFont::AllUppercase);
    titleFormat.setFontWeight(QFont::Bold);
    titleFormat.setFontUnderline(true);
    // The title takes over the block that the document already has; inserting a new one would
    // leave an empty line above it.
    cursor.setBlockFormat(titleBlock);
    cursor.setCharFormat(titleFormat);
    cursor.insertText(screenplay->title().isEmpty() ? QStringLiteral("Untitled Screenplay")
                                                    : screenplay->title());
    cursor.insertBlock(titleBlock, titleFormat);
    cursor.insertText(QStringLiteral("Location Report"));

    QTextBlockFormat creditBlock = titleBlock;
    creditBlock.setBottomMargin(20);
    cursor.insertBlock(creditBlock, baseFormat);
    ReportCredit::insert(cursor);

    progress()->tick();
    const QMap<QString, QList<SceneHeading *>> locations = locationHeadings(structure);
    // The step depends on the number of locations, so they have to be collected first. With 8
    // locations it is 1/10, and the loop below ticks 8 times.
    progress()->setProgressStep(locations.isEmpty() ? 0.5 : 1.0 / (locations.size() + 2));

    QTextCharFormat boldFormat = baseFormat;
    boldFormat.setFontWeight(QFont::Bold);
    QTextCharFormat locationFormat = boldFormat;
    locationFormat.setFontPointSize(15);
    QTextBlockFormat locationBlock;
    locationBlock.setTopMargin(20);
    auto indentedBlock = [](int indent) {
        QTextBlockFormat format;
        format.setIndent(indent);
        return format;
    };

    for (auto it = locations.begin(); it != locations.end(); ++it) {
        progress()->tick();
        // A working copy, since headings are removed from it below while the map stays as it was
        // collected.
        QList<SceneHeading *> headings = it.value();
        // type -> moment -> headings, and the elements that show each heading.
        QMap<QString, QMap<QString, QList<SceneHeading *>>> groups;
        QHash<SceneHeading *, QList<int>> shownBy;
        // Runs backwards so that removeAt does not shift the entries still to be visited; prepend
        // below then restores structure order within each group.
        for (int i = int(headings.size()) - 1; i >= 0; --i) {
            SceneHeading *heading = headings.at(i);
            if (!heading->isEnabled())
                continue;
            const Scene *scene = heading->scene();
            QList<int> indexes = scene->screenplayElementIndexList();
            // A scene that no screenplay element shows is removed and so not counted as an
            // occurrence. A scene whose elements are all omitted stays in the count but is not
            // listed: of three headings, one unplaced and one omitted, the line says 2 occurrences
            // and one scene follows.
            if (indexes.isEmpty()) {
                headings.removeAt(i);
                continue;
            }
            // Dropping the indexes without an element here is what lets the scene number loop
            // below use elementAt without a check.
            indexes.removeIf([screenplay](int index) {
                const ScreenplayElement *element = screenplay->elementAt(index);
                return element == nullptr || element->isOmitted();
            });
            if (indexes.isEmpty())
                continue;
            shownBy.insert(heading, indexes);
            groups[heading->locationType()][heading->moment()].prepend(heading);
        }
        // Every scene of this location is only on the canvas, so the location gets no section.
        if (headings.isEmpty())
            continue;

        cursor.insertBlock(locationBlock, locationFormat);
        cursor.insertText(it.key() + QStringLiteral(" (") + QString::number(headings.size())
            + QStringLiteral(" occurrences)"));

        for (auto type = groups.begin(); type != groups.end(); ++type) {
            int count = 0;
            for (const QList<SceneHeading *> &group : type.value())
                count += int(group.size());
            cursor.insertBlock(indentedBlock(1), boldFormat);
            cursor.insertText(
                type.key() + QStringLiteral(" (") + QString::number(count) + QStringLiteral(")"));

            for (auto moment = type.value().begin(); moment != type.value().end(); ++moment) {
                const QList<SceneHeading *> &group = moment.value();
                cursor.insertBlock(indentedBlock(2), baseFormat);
                // A group is created only by prepending a heading, so first() exists. Its members
                // share location, type and moment, so one heading's text can stand for the group.
                LanguageEngine::determineBoundariesAndInsertText(
                    cursor, group.first()->text());
                cursor.insertText(QStringLiteral(" (") + QString::number(group.size())
                    + QStringLiteral(")"));

                for (SceneHeading *heading : group) {
                    QStringList numbers;
                    // A scene that appears several times in the screenplay gets one line with all
                    // its numbers, such as "Scene #3, 7: ".
                    for (int index : shownBy.value(heading))
                        numbers.append(screenplay->elementAt(index)->resolvedSceneNumber());
                    cursor.insertBlock(indentedBlock(3), baseFormat);
                    cursor.insertText(QStringLiteral("Scene #")
                        + numbers.join(QStringLiteral(", ")) + QStringLiteral(": "));
                    LanguageEngine::determineBoundariesAndInsertText(
                        cursor, locationSynopsis(heading->scene()->synopsis()));
                }
            }
        }
    }

    cursor.endEditBlock();
    return true;
}

#include "moc_locationreport.cpp"
