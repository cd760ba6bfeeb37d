/*
 * Reads a Final Draft XML file and turns it into scenes of the current document. prepareImport()
 * parses and checks the file and flattens its content, including omitted scenes and dual
 * dialogues, into m_paragraphs in file order. doImport() prepares first if that has not been done,
 * feeds the list to importParagraph(), where each heading opens a new scene for what follows, and
 * finally builds the dual dialogues from marks left on the elements. Whether the file came from
 * this application is noted during preparation and decides how scene colours are read.
 */
#include "interchange/finaldraftimporter.h"

#include "core/errorreport.h"
#include "core/progressreport.h"
#include "core/scenecolors.h"
#include "core/utilsfile.h"
#include "document/queldadocument.h"
#include "interchange/trimmedtext.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"
#include "model/structure/structureelement.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QIODevice>
#include <QRegularExpression>
#include <QTextCharFormat>
#include <QVersionNumber>

namespace {

// A scene colour that the writer mixed half and half with white, unmixed.
// Two colours mix to each written one: a colour of the scene palettes that
// mixes to it comes back as it was.
QColor fdxUnmixedSceneColor(const QColor &written)
{
    // Repeats the exporter's mix for the three colour channels. Comparing the results as 8-bit
    // values absorbs the rounding of the fractions.
    const auto mixed = [](const QColor &color) {
        return QColor::fromRgbF(
            (color.redF() + 1) / 2, (color.greenF() + 1) / 2, (color.blueF() + 1) / 2)
            .rgb();
    };
    // Palettes are searched before any arithmetic, and the first colour that mixes to the written
    // one wins, because the mix loses one bit per channel.
    for (const QVersionNumber &version : { QVersionNumber(), QVersionNumber(0, 1) }) {
        for (const QColor &color : Utils::SceneColors::paletteForVersion(version)) {
            if (mixed(color) == written.rgb())
                return color;
        }
    }
    // For any other colour the lower of the two candidates is taken: 128 gives 0 and 178 gives
    // 100, while 255 gives 254. A channel below 128 cannot come from a mix with white and is held
    // at 0.
    return QColor(qMax(0, 2 * written.red() - 256), qMax(0, 2 * written.green() - 256),
        qMax(0, 2 * written.blue() - 256));
}

// Name of a dynamic property that importParagraph() puts on the first speaker's cue and doImport()
// reads and removes again.
const char *const dualDialogueLeftMark = "#markForDualDialogueLeft";

// Index = type code; 0 starts a scene.
const QStringList &fdxParagraphTypes()
{
    // The positions matter: importParagraph() tests for 0 and 2 and passes the others to
    // sceneElementTypeOfCode(). A new type belongs at the end unless those uses change as well.
    static const QStringList types = {
        QStringLiteral("Scene Heading"),
        QStringLiteral("Action"),
        QStringLiteral("Character"),
        QStringLiteral("Dialogue"),
        QStringLiteral("Parenthetical"),
        QStringLiteral("Shot"),
        QStringLiteral("Transition"),
    };
    return types;
}

Qt::Alignment fdxAlignment(const QString &value)
{
    if (value == QLatin1String("Left"))
        return Qt::AlignLeft;
    if (value == QLatin1String("Right"))
        return Qt::AlignRight;
    if (value == QLatin1String("Center"))
        return Qt::AlignCenter;
    // A missing or unknown value leaves the paragraph without an alignment of its own.
    return Qt::Alignment();
}

// The runs of a paragraph: their texts one after the other and a format
// range for every run that carries style or colour. A null paragraph reads as
// empty.
void readFdxRuns(
    const XmlElement &paragraph, QString &text, QList<QTextLayout::FormatRange> &formats)
{
    text.clear();
    formats.clear();
    for (const XmlElement &run : paragraph.childElements(QStringLiteral("Text"))) {
        // Taken before the text grows, so the range covers just this run. A plain "He " followed
        // by a bold "ran" gives the text "He ran" and one range with start 3 and length 3.
        const int start = int(text.size());
        text += run.text();

        QTextCharFormat format;
        const QStringList styles = run.attribute(QStringLiteral("Style")).split(QLatin1Char('+'));
        if (styles.contains(QLatin1String("Bold")))
            format.setFontWeight(QFont::Bold);
        if (styles.contains(QLatin1String("Italic")))
            format.setFontItalic(true);
        if (styles.contains(QLatin1String("Underline")))
            format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        if (styles.contains(QLatin1String("Strikeout")))
            format.setFontStrikeOut(true);
        if (run.hasAttribute(QStringLiteral("Color"))) {
            const QColor color
                = FinalDraftImporter::fdxColor(run.attribute(QStringLiteral("Color")));
            // An unreadable colour is ignored, and the run keeps its other formats.
            if (color.isValid())
                format.setForeground(color);
        }
        if (run.hasAttribute(QStringLiteral("Background"))) {
            const QColor color
                = FinalDraftImporter::fdxColor(run.attribute(QStringLiteral("Background")));
            if (color.isValid())
                format.setBackground(color);
        }

        // Plain runs add text but no range.
        if (format.properties().isEmpty())
            continue;
        QTextLayout::FormatRange range;
        range.start = start;
        range.length = int(text.size()) - start;
        range.format = format;
        formats.append(range);
    }
}

} // namespace

FinalDraftImporter::FinalDraftImporter(QObject *parent)
    : AbstractImporter(parent)
{
}

FinalDraftImporter::~FinalDraftImporter() = default;

bool FinalDraftImporter::canImport(const QString &fileName) const
{
    return QFileInfo(fileName).suffix().toLower() == QLatin1String("fdx");
}

QColor FinalDraftImporter::fdxColor(const QString &value)
{
    // An attribute that is present but empty reads as black in text runs; for scene colours
    // importParagraph() filters the empty value out beforehand.
    if (value.isEmpty())
        return QColor(Qt::black);

    static const QRegularExpression shortForm(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    if (value.contains(shortForm))
        return QColor(value);

    // "#RRRRGGGGBBBB": the high byte of each channel.
    const QString name = value.left(1) + value.mid(1, 2) + value.mid(5, 2) + value.mid(9, 2);
    // "#FFFF80800000" shortens to "#FF8000". A value too short to supply all three bytes gives a
    // name of another length and is returned as an invalid colour.
    if (name.size() != 7)
        return QColor();
    return QColor(name);
}

bool FinalDraftImporter::prepareImport(QIODevice *device)
{
    // Cleared first, so that a failed attempt leaves neither the paragraphs nor the ready state of
    // an earlier file behind.
    m_prepared = false;
    m_paragraphs.clear();

    QString errorMessage;
    int errorLine = 0;
    int errorColumn = 0;
    m_root = XmlElement::parse(deviceBytes(device), &errorMessage, &errorLine, &errorColumn);
    if (m_root.isNull()) {
        error()->setErrorMessage(tr("Parse Error: %1 at Line %2, Column %3")
                                     .arg(errorMessage)
                                     .arg(errorLine)
                                     .arg(errorColumn));
        return false;
    }

    const XmlElement &root = m_root;
    if (root.tagName() != QLatin1String("FinalDraft")) {
        error()->setErrorMessage(tr("Not a Final-Draft file."));
        return false;
    }

    // A missing or non-numeric version converts to 0 and is rejected by the lower limit.
    const int version = root.attribute(QStringLiteral("Version")).toInt();
    if (root.attribute(QStringLiteral("DocumentType")) != QLatin1String("Script") || version < 1
        || version > 6) {
        error()->setErrorMessage(tr("Unrecognised Final Draft file version."));
        return false;
    }

    const QString watermark
        = root.firstChildElement(QStringLiteral("Watermarking")).attribute(QStringLiteral("Text"));
    // The test for an empty text matters when the application has no name set: a file without a
    // watermark would otherwise match.
    m_writtenHere = !watermark.isEmpty() && watermark == QCoreApplication::applicationName();

    collectParagraphs(root.firstChildElement(QStringLiteral("Content")), false);
    if (m_paragraphs.isEmpty()) {
        error()->setErrorMessage(tr("No paragraphs to import."));
        return false;
    }

    m_prepared = true;
    return true;
}

// Calls itself for omitted scenes, handing the omitted state down to everything inside. File order
// is kept, as a paragraph belongs to the last heading before it.
void FinalDraftImporter::collectParagraphs(const XmlElement &parent, bool omitted)
{
    const QList<XmlElement> children = parent.childElements();
    for (const XmlElement &child : children) {
        // Dual dialogues are accepted in two places: directly among the paragraphs, as the
        // exporter writes them, and inside a paragraph, as handled at the end of the loop.
        if (child.tagName() == QLatin1String("DualDialogue")) {
            collectDualDialogue(child, omitted);
            continue;
        }
        if (child.tagName() != QLatin1String("Paragraph"))
            continue;

        // The wrapper of an omitted scene stands for its paragraphs.
        const XmlElement omittedScene = child.firstChildElement(QStringLiteral("OmittedScene"));
        if (!omittedScene.isNull()) {
            collectParagraphs(omittedScene, true);
            continue;
        }

        Paragraph paragraph;
        paragraph.element = child;
        paragraph.omitted = omitted;
        m_paragraphs.append(paragraph);

        // The enclosing paragraph has already been added, so it comes before the paragraphs of its
        // dialogue.
        const XmlElement dualDialogue = child.firstChildElement(QStringLiteral("DualDialogue"));
        if (!dualDialogue.isNull())
            collectDualDialogue(dualDialogue, omitted);
    }
}

void FinalDraftImporter::collectDualDialogue(const XmlElement &dualDialogue, bool omitted)
{
    const QList<XmlElement> elements = dualDialogue.childElements(QStringLiteral("Paragraph"));

    // The second speaker starts at the second cue.
    qsizetype secondCue = -1;
    int cues = 0;
    for (qsizetype i = 0; i < elements.size(); ++i) {
        if (elements.at(i).attribute(QStringLiteral("Type")) != QLatin1String("Character"))
            continue;
        // Overwritten at each cue until the second is found. For Character, Dialogue, Character,
        // Dialogue it ends at 2, and the first two paragraphs belong to the first speaker.
        secondCue = i;
        if (++cues == 2)
            break;
    }

    for (qsizetype i = 0; i < elements.size(); ++i) {
        Paragraph paragraph;
        paragraph.element = elements.at(i);
        paragraph.omitted = omitted;
        // Without a cue secondCue stays at -1, and with a single leading cue it is 0; neither
        // marks a first speaker. A lone cue further down marks only paragraphs that are not cues,
        // which importParagraph() ignores.
        paragraph.firstSpeaker = secondCue > 0 && i < secondCue;
        m_paragraphs.append(paragraph);
    }
}

qsizetype FinalDraftImporter::preparedParagraphCount() const
{
    return m_paragraphs.size();
}

// Works on the prepared list alone, before any scene exists. A heading starts a new count and
// every other paragraph adds the UTF-8 size of its runs to the current one.
ScreenplayBudget::Usage FinalDraftImporter::preparedLargestScene() const
{
    ScreenplayBudget::SceneTally tally;
    for (const Paragraph &paragraph : m_paragraphs) {
        if (paragraph.element.attribute(QStringLiteral("Type")) == fdxParagraphTypes().first()) {
            tally.heading();
            continue;
        }
        qint64 textSize = 0;
        for (const XmlElement &run : paragraph.element.childElements(QStringLiteral("Text")))
            textSize += Utils::File::utf8Size(run.text());
        tally.paragraph(textSize);
    }
    return tally.largest();
}

bool FinalDraftImporter::doImport(QIODevice *device)
{
    // After a successful prepareImport() the list is reused and the device is not read again.
    if (!m_prepared && !prepareImport(device))
        return false;

    // Counted in a pass of its own, because the canvas is configured before the first scene is
    // created.
    int headingCount = 0;
    for (const Paragraph &paragraph : qAsConst(m_paragraphs)) {
        if (paragraph.element.attribute(QStringLiteral("Type")) == fdxParagraphTypes().first())
            ++headingCount;
    }

    startProgress(int(m_paragraphs.size()));
    configureCanvas(headingCount);

    // Passed by reference: importParagraph() replaces it at each heading, and the paragraphs after
    // that go into the new scene.
    Scene *scene = nullptr;
    for (const Paragraph &paragraph : qAsConst(m_paragraphs)) {
        importParagraph(paragraph, scene);
        advanceProgress();
    }

    // A second pass, because at the time the first speaker's cue is added the second speaker's
    // paragraphs do not exist yet.
    Screenplay *screenplay = document()->screenplay();
    for (int row = 0; row < screenplay->elementCount(); ++row) {
        Scene *rowScene = screenplay->elementAt(row)->scene();
        if (rowScene == nullptr)
            continue;
        const int count = rowScene->elementCount();
        for (int i = 0; i < count; ++i) {
            SceneElement *element = rowScene->elementAt(i);
            if (element == nullptr || !element->property(dualDialogueLeftMark).toBool())
                continue;
            if (element->type() == SceneElement::Character)
                rowScene->toggleDualDialogue(element);
            // Setting an invalid QVariant removes a dynamic property, so no trace of the import
            // stays on the element.
            element->setProperty(dualDialogueLeftMark, QVariant());
        }
    }

    return true;
}

void FinalDraftImporter::importParagraph(const Paragraph &paragraph, Scene *&scene)
{
    const XmlElement &e = paragraph.element;
    const QString flags = e.attribute(QStringLiteral("Flags"));
    // Inside an omitted scene the "Ignore" flag is disregarded, and the paragraph is imported with
    // the scene.
    if (!paragraph.omitted && flags == QLatin1String("Ignore"))
        return;

    // An unlisted or missing type gives -1, and the paragraph is dropped with its text.
    const int typeCode = int(fdxParagraphTypes().indexOf(e.attribute(QStringLiteral("Type"))));
    if (typeCode < 0)
        return;

    const Qt::Alignment alignment = fdxAlignment(e.attribute(QStringLiteral("Alignment")));
    QString text;
    QList<QTextLayout::FormatRange> formats;
    readFdxRuns(e, text, formats);

    // Text ahead of the first heading still needs a home and gets a scene created with an empty
    // heading text.
    if (typeCode != 0 && scene == nullptr)
        scene = createScene(QString());

    if (typeCode == 0) {
        scene = createScene(text);

        Screenplay *screenplay = document()->screenplay();
        // Takes the last entry as the one belonging to the new scene, which holds only as long as
        // createScene() appends at the end.
        ScreenplayElement *entry = screenplay->elementAt(screenplay->elementCount() - 1);
        // Omission arrives in two forms: through an enclosing OmittedScene element or through a
        // flag on the heading itself.
        entry->setOmitted(paragraph.omitted || flags == QLatin1String("Omitted"));

        const QString number = e.attribute(QStringLiteral("Number"));
        if (!number.isEmpty())
            entry->setUserSceneNumber(number);

        const XmlElement properties = e.firstChildElement(QStringLiteral("SceneProperties"));
        // Without properties the scene keeps the colour, card title and synopsis it was created
        // with.
        if (properties.isNull())
            return;

        // A missing, empty or unreadable colour keeps the colour the scene
        // was given.
        const QString colorValue = properties.attribute(QStringLiteral("Color"));
        if (!colorValue.isEmpty()) {
            QColor color = fdxColor(colorValue);
            // The writer mixes a scene colour half and half with white:
            // undone here, or the colour would pale on every trip.
            if (color.isValid() && m_writtenHere)
                color = fdxUnmixedSceneColor(color);
            if (color.isValid())
                scene->setColor(color);
        }

        if (StructureElement *card = scene->structureElement())
            card->setTitle(properties.attribute(QStringLiteral("Title")));

        // The synopsis is kept as plain text, so its formats are read and then discarded. A file
        // without a summary leads to a null paragraph and thus an empty synopsis.
        QString synopsis;
        QList<QTextLayout::FormatRange> synopsisFormats;
        readFdxRuns(properties.firstChildElement(QStringLiteral("Summary"))
                        .firstChildElement(QStringLiteral("Paragraph")),
            synopsis, synopsisFormats);
        scene->setSynopsis(synopsis);
        return;
    }

    // The ranges count from the start of the text, so both have to be trimmed together, or the
    // formats would sit on the wrong letters. Headings have returned by now and are not trimmed
    // here.
    Interchange::trimWithFormats(text, formats);
    SceneElement *element = addSceneElement(scene, sceneElementTypeOfCode(typeCode), text);
    if (element == nullptr)
        return;

    // Code 2 is a character cue. Only the cue is marked, as it is what doImport() toggles; the
    // first speaker's other paragraphs need no mark.
    if (typeCode == 2 && paragraph.firstSpeaker)
        element->setProperty(dualDialogueLeftMark, true);
    element->setAlignment(alignment);
    element->setTextFormats(formats);
}

#include "moc_finaldraftimporter.cpp"
