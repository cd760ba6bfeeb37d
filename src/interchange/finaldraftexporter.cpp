/*
 * Builds a Final Draft XML tree in memory from the document's screenplay and writes it out in one
 * go. doExport() walks the screenplay entries and hands each scene to writeScene(), which produces
 * the heading, the optional properties and the paragraphs; appendRuns() turns every piece of text
 * into formatted runs. While walking, doExport() also gathers times of day and location types, so
 * the smart-type lists can only be written after the last scene. Several details, such as the
 * watermark text and the mixed scene colour, are read back by the importer and have to change
 * together with it.
 */
#include "interchange/finaldraftexporter.h"

#include "core/errorreport.h"
#include "core/progressreport.h"
#include "core/xmlcharacters.h"
#include "document/queldadocument.h"
#include "interchange/printedparagraph.h"
#include "languages/charscript.h"
#include "languages/languageengine.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/scenedualdialogue.h"
#include "model/screenplay/sceneelement.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"
#include "model/structure/structure.h"
#include "model/structure/structureelement.h"

#include <QCoreApplication>
#include <QMetaEnum>
#include <QSet>
#include <QTextStream>

namespace {

// Written on each run while languages are not marked explicitly, and on plain unformatted runs in
// either mode.
const QString fdxFontName = QStringLiteral("Courier Final Draft");
const QString fdxLanguageName = QStringLiteral("English");

// By the horizontal part alone: a centre read from a file carries the
// vertical centre too.
QString finalDraftAlignment(Qt::Alignment alignment)
{
    // Qt::AlignCenter combines AlignHCenter with AlignVCenter and would equal neither test below;
    // the mask reduces it to AlignHCenter.
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    if (horizontal == Qt::AlignRight)
        return QStringLiteral("Right");
    if (horizontal == Qt::AlignHCenter || horizontal == Qt::AlignJustify)
        return QStringLiteral("Center");
    return QStringLiteral("Left");
}

// Compares exactly, including case, and keeps the order of first appearance.
void finalDraftAppendUnique(QStringList &list, const QString &value)
{
    if (!list.contains(value))
        list.append(value);
}

} // namespace

FinalDraftExporter::FinalDraftExporter(QObject *parent)
    : AbstractExporter(parent)
{
}

FinalDraftExporter::~FinalDraftExporter() = default;

void FinalDraftExporter::setMarkLanguagesExplicitly(bool value)
{
    // Setting the same value again emits nothing, so a bound editor does not cause a chain of
    // updates.
    if (m_markLanguagesExplicitly == value)
        return;
    m_markLanguagesExplicitly = value;
    emit markLanguagesExplicitlyChanged();
}

void FinalDraftExporter::setIncludeSceneSynopsis(bool value)
{
    if (m_includeSceneSynopsis == value)
        return;
    m_includeSceneSynopsis = value;
    emit includeSceneSynopsisChanged();
}

QString FinalDraftExporter::colorName(const QColor &color)
{
    // The padding to two digits keeps every channel at four characters: 5 gives "0505". Orange
    // (255, 128, 0) becomes "#FFFF80800000", from which the importer takes the first byte of each
    // channel.
    const auto twice = [](int component) {
        const QString digits
            = QStringLiteral("%1").arg(component, 2, 16, QLatin1Char('0')).toUpper();
        return digits + digits;
    };
    return QLatin1Char('#') + twice(color.red()) + twice(color.green()) + twice(color.blue());
}

bool FinalDraftExporter::doExport(QIODevice *device)
{
    // A missing document or screenplay counts as zero entries and ends in the same error as an
    // empty screenplay. Past that check document() is known to be set.
    Screenplay *screenplay = document() != nullptr ? document()->screenplay() : nullptr;
    const int count = screenplay != nullptr ? screenplay->elementCount() : 0;
    if (count == 0) {
        error()->setErrorMessage(tr("There are no scenes in the screenplay to export."));
        return false;
    }
    Structure *structure = document()->structure();
    // Has to run before characterNames() is read for the smart-type list at the end.
    if (structure != nullptr)
        structure->updateCharacterNamesShotsTransitionsAndTagsNow();

    // One step more than there are entries, so the bar does not fill up before the lists and the
    // file are written. With 4 scenes the step is 0.2 and the loop ends at 0.8. Entries that are
    // not scenes do not tick.
    progress()->setProgressStep(1.0 / (count + 1));

    QDomDocument doc;
    // The importer accepts only this root tag, this document type and a version from 1 to 6.
    QDomElement root = doc.createElement(QStringLiteral("FinalDraft"));
    root.setAttribute(QStringLiteral("DocumentType"), QStringLiteral("Script"));
    root.setAttribute(QStringLiteral("Template"), QStringLiteral("No"));
    root.setAttribute(QStringLiteral("Version"), QStringLiteral("2"));
    doc.appendChild(root);

    QDomElement content = doc.createElement(QStringLiteral("Content"));
    root.appendChild(content);

    // Both lists start from the standard values and gain whatever else the headings use; sorting
    // waits until all scenes have been seen.
    QStringList timesOfDay = Structure::standardMoments();
    QStringList sceneIntros = Structure::standardLocationTypes();

    for (int i = 0; i < count; ++i) {
        const ScreenplayElement *element = screenplay->elementAt(i);
        if (element == nullptr || element->elementType() != ScreenplayElement::SceneElementType
            || element->scene() == nullptr)
            continue;

        const SceneHeading *heading = element->scene()->heading();
        // A scene whose heading is switched off adds nothing to the lists, though its paragraphs
        // are still written.
        if (heading->isEnabled()) {
            finalDraftAppendUnique(timesOfDay, heading->moment());
            finalDraftAppendUnique(sceneIntros, heading->locationType());
        }

        writeScene(doc, content, element);
        progress()->tick();
    }

    timesOfDay.sort();
    sceneIntros.sort();

    QDomElement watermarking = doc.createElement(QStringLiteral("Watermarking"));
    // The importer compares this text with its own application name to tell that the scene colours
    // were mixed with white. With another text here they would no longer be unmixed on the way
    // back.
    watermarking.setAttribute(QStringLiteral("Text"), QCoreApplication::applicationName());
    root.appendChild(watermarking);

    QDomElement smartType = doc.createElement(QStringLiteral("SmartType"));
    root.appendChild(smartType);

    // An empty separator leaves the attribute out, as for the characters. A list without items is
    // still written, as an empty element. Filling the list after it has been attached works
    // because QDomElement is a handle to a shared node.
    const auto appendList = [&doc, &smartType](const QString &listName, const QString &itemName,
                                const QStringList &items, const QString &separator) {
        QDomElement list = doc.createElement(listName);
        if (!separator.isEmpty())
            list.setAttribute(QStringLiteral("Separator"), separator);
        smartType.appendChild(list);
        for (const QString &item : items) {
            QDomElement entry = doc.createElement(itemName);
            entry.appendChild(doc.createTextNode(item));
            list.appendChild(entry);
        }
    };
    appendList(QStringLiteral("Characters"), QStringLiteral("Character"),
        structure != nullptr ? structure->characterNames() : QStringList(), QString());
    appendList(QStringLiteral("TimesOfDay"), QStringLiteral("TimeOfDay"), timesOfDay,
        QStringLiteral(" - "));
    appendList(QStringLiteral("SceneIntros"), QStringLiteral("SceneIntro"), sceneIntros,
        QStringLiteral(". "));

    // Text imported from elsewhere may hold characters that XML forbids.
    return writeText(device,
        xmlWellFormedText(
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n")
            + doc.toString(2)));
}

void FinalDraftExporter::writeScene(
    QDomDocument &doc, QDomElement &content, const ScreenplayElement *element)
{
    Scene *scene = element->scene();
    const SceneHeading *heading = scene->heading();
    const QString sceneNumber = element->userSceneNumber();
    // Shared by the placeholder of an omitted scene and the real heading, so both carry the same
    // number.
    const auto createHeadingParagraph = [&doc, &sceneNumber]() {
        QDomElement paragraph = doc.createElement(QStringLiteral("Paragraph"));
        paragraph.setAttribute(QStringLiteral("Type"), QStringLiteral("Scene Heading"));
        if (!sceneNumber.isEmpty())
            paragraph.setAttribute(QStringLiteral("Number"), sceneNumber);
        return paragraph;
    };

    // Copying a QDomElement copies a reference to the node, so parent can be pointed at another
    // element and whatever is appended to it lands in the tree.
    QDomElement parent = content;
    // An omitted scene becomes a heading that reads "OMITTED" with the real scene nested in its
    // OmittedScene element. The importer steps into that element and drops the placeholder
    // heading, so the original heading text survives the trip.
    if (element->isOmitted()) {
        QDomElement paragraph = createHeadingParagraph();
        QDomElement text = doc.createElement(QStringLiteral("Text"));
        text.appendChild(doc.createTextNode(QStringLiteral("OMITTED")));
        paragraph.appendChild(text);
        QDomElement omittedScene = doc.createElement(QStringLiteral("OmittedScene"));
        paragraph.appendChild(omittedScene);
        content.appendChild(paragraph);
        parent = omittedScene;
    }

    const QString synopsis = scene->synopsis();
    const StructureElement *card = scene->structureElement();
    const QString cardTitle = card != nullptr ? card->nativeTitle() : QString();
    // A switched-off heading is still written when the scene has a synopsis or a card title, then
    // without any text run. This depends on the texts alone, not on whether the synopsis is to be
    // included. With neither, the scene's paragraphs follow directly on what was written before.
    if (heading->isEnabled() || !synopsis.isEmpty() || !cardTitle.isEmpty()) {
        QDomElement paragraph = createHeadingParagraph();
        if (heading->isEnabled())
            appendRuns(doc, paragraph, PrintedParagraph(heading->toString(1), {}), {});

        if (m_includeSceneSynopsis && (!synopsis.isEmpty() || !cardTitle.isEmpty())) {
            QDomElement properties = doc.createElement(QStringLiteral("SceneProperties"));
            if (!cardTitle.isEmpty())
                properties.setAttribute(QStringLiteral("Title"), cardTitle);

            const QColor sceneColor = scene->color();
            // Eight digits are read as alpha first, so this is white with an alpha of 9C.
            // Averaging halves the distance of each channel to white: black comes out as 128,
            // written as "8080". Alpha is averaged too, but colorName() drops it.
            const QColor tint(QStringLiteral("#9CFFFFFF"));
            const QColor mixed = QColor::fromRgbF((sceneColor.redF() + tint.redF()) / 2,
                (sceneColor.greenF() + tint.greenF()) / 2, (sceneColor.blueF() + tint.blueF()) / 2,
                (sceneColor.alphaF() + tint.alphaF()) / 2);
            properties.setAttribute(QStringLiteral("Color"), colorName(mixed));

            // The nesting Summary, Paragraph, Text is the path by which the importer looks for the
            // synopsis.
            if (!synopsis.isEmpty()) {
                QDomElement summary = doc.createElement(QStringLiteral("Summary"));
                QDomElement summaryParagraph = doc.createElement(QStringLiteral("Paragraph"));
                appendRuns(doc, summaryParagraph, PrintedParagraph(synopsis, {}), {});
                summary.appendChild(summaryParagraph);
                properties.appendChild(summary);
            }
            paragraph.appendChild(properties);
        }
        parent.appendChild(paragraph);
    }

    const auto paragraphOf = [this, &doc](const SceneElement *sceneElement) {
        return createParagraph(doc, PrintedParagraph(sceneElement), sceneElement->alignment(),
            sceneElement->typeAsString());
    };

    // Paragraphs of a dual dialogue are written with it and skipped by
    // membership, so none goes missing or is written twice.
    QSet<const SceneDualDialogue *> writtenDualDialogues;
    const int paragraphCount = scene->elementCount();
    for (int i = 0; i < paragraphCount; ++i) {
        const SceneElement *sceneElement = scene->elementAt(i);
        if (sceneElement == nullptr)
            continue;

        const SceneDualDialogue *dualDialogue
            = scene->findDualDialogue(const_cast<SceneElement *>(sceneElement));
        // A paragraph that is listed on neither side of the dialogue found for it is written as an
        // ordinary one below.
        if (dualDialogue != nullptr) {
            const QList<SceneElement *> left = dualDialogue->leftElements();
            const QList<SceneElement *> right = dualDialogue->rightElements();
            SceneElement *member = const_cast<SceneElement *>(sceneElement);
            if (left.contains(member) || right.contains(member)) {
                if (!writtenDualDialogues.contains(dualDialogue)) {
                    // The first member met writes the whole dialogue at its own position, left
                    // side before right. With A and B on the left and C and D on the right, A
                    // brings out all four, and the other three only reach the continue.
                    writtenDualDialogues.insert(dualDialogue);
                    QDomElement dual = doc.createElement(QStringLiteral("DualDialogue"));
                    // The element itself does not say where the right side begins; the order
                    // matters, since the importer takes the second character cue as that point.
                    for (const SceneElement *run : left + right)
                        dual.appendChild(paragraphOf(run));
                    parent.appendChild(dual);
                }
                continue;
            }
        }

        parent.appendChild(paragraphOf(sceneElement));
    }
}

QDomElement FinalDraftExporter::createParagraph(QDomDocument &doc,
    const PrintedParagraph &paragraph, Qt::Alignment alignment, const QString &type)
{
    QDomElement element = doc.createElement(QStringLiteral("Paragraph"));
    element.setAttribute(QStringLiteral("Type"), type);
    appendRuns(doc, element, paragraph, alignment);
    return element;
}

void FinalDraftExporter::appendRuns(QDomDocument &doc, QDomElement &paragraph,
    const PrintedParagraph &text, Qt::Alignment alignment)
{
    // No attribute stands for no alignment of its own, and the importer reads it back that way;
    // headings and synopses rely on this by passing an empty value.
    if (alignment != Qt::Alignment())
        paragraph.setAttribute(QStringLiteral("Alignment"), finalDraftAlignment(alignment));

    const QString value = text.text();
    QList<QTextLayout::FormatRange> ranges = text.formats();
    if (m_markLanguagesExplicitly)
        ranges
            = LanguageEngine::mergeTextFormats(LanguageEngine::determineBoundaries(value), ranges);

    // Text without any format goes out as one run, even when it is empty, so the paragraph still
    // has a Text element.
    if (ranges.isEmpty()) {
        QDomElement run = doc.createElement(QStringLiteral("Text"));
        run.setAttribute(QStringLiteral("Font"), fdxFontName);
        run.setAttribute(QStringLiteral("Language"), fdxLanguageName);
        run.appendChild(doc.createTextNode(value));
        paragraph.appendChild(run);
        return;
    }

    static const QMetaEnum scriptEnum = QMetaEnum::fromType<CharScript::Script>();
    // Only text inside a range is written from here on, so the ranges have to cover the whole
    // paragraph. Their order in the list is the order of the runs.
    for (const QTextLayout::FormatRange &range : std::as_const(ranges)) {
        const QString piece = value.mid(range.start, range.length);
        // A range that is empty or starts beyond the end of the text yields no run.
        if (piece.isEmpty())
            continue;

        const QTextCharFormat &format = range.format;
        QDomElement run = doc.createElement(QStringLiteral("Text"));

        QStringList style;
        // Only the exact weight Bold counts; other heavy weights are written without a style.
        if (format.fontWeight() == QFont::Bold)
            style << QStringLiteral("Bold");
        if (format.fontItalic())
            style << QStringLiteral("Italic");
        // The style property itself must be present, which is how the importer sets an underline;
        // the older font flag alone is not enough.
        if (format.hasProperty(QTextFormat::TextUnderlineStyle) && format.fontUnderline())
            style << QStringLiteral("Underline");
        if (format.fontStrikeOut())
            style << QStringLiteral("Strikeout");
        // Joined as in "Bold+Italic"; the importer splits at the same sign.
        if (!style.isEmpty())
            run.setAttribute(QStringLiteral("Style"), style.join(QLatin1Char('+')));

        // Colours are written only where the format sets them, so text in the default colour does
        // not turn into explicitly black text.
        if (format.hasProperty(QTextFormat::BackgroundBrush))
            run.setAttribute(QStringLiteral("Background"), colorName(format.background().color()));
        if (format.hasProperty(QTextFormat::ForegroundBrush))
            run.setAttribute(QStringLiteral("Color"), colorName(format.foreground().color()));

        if (m_markLanguagesExplicitly) {
            // The script travels as an integer in the user property of the format; a range without
            // one is taken as Latin.
            const QChar::Script script = format.hasProperty(QTextFormat::UserProperty)
                ? QChar::Script(format.intProperty(QTextFormat::UserProperty))
                : QChar::Script_Latin;
            run.setAttribute(QStringLiteral("Font"), LanguageEngine::fontFamilyForScript(script));
            run.setAttribute(
                QStringLiteral("Script"), QString::fromLatin1(scriptEnum.valueToKey(script)));
        } else {
            run.setAttribute(QStringLiteral("Font"), fdxFontName);
            run.setAttribute(QStringLiteral("Language"), fdxLanguageName);
        }

        run.appendChild(doc.createTextNode(piece));
        paragraph.appendChild(run);
    }
}

#include "moc_finaldraftexporter.cpp"
