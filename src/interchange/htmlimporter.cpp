/*
 * Turns an HTML page into scenes in two phases. prepareImport parses the bytes and gathers the "p"
 * elements into m_paragraphs; doImport then walks that list, opening a scene at each heading and
 * adding the other paragraphs to the current one. The check for usable text, the size tally and
 * the import itself all judge a paragraph through htmlParagraph, so they agree on what counts.
 */
#include "interchange/htmlimporter.h"

#include "core/errorreport.h"
#include "core/utilsfile.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneheading.h"

#include <QFileInfo>
#include <QIODevice>
#include <QPair>

#include <algorithm>

namespace {

// Index = type code; 0 starts a scene.
const QStringList &htmlParagraphClasses()
{
    // The position is the code handed to sceneElementTypeOfCode, so reordering this list changes
    // the type that paragraphs get. The heading must stay first, as the callers test for 0.
    static const QStringList classes = {
        QStringLiteral("heading"),
        QStringLiteral("action"),
        QStringLiteral("character"),
        QStringLiteral("dialog"),
        QStringLiteral("parenthetical"),
        QStringLiteral("shot"),
        QStringLiteral("transition"),
    };
    return classes;
}

// The "p" elements beneath element in document order, wherever they stand (a "div" around
// them is common); a "p" inside another counts as part of its text.
void htmlCollectParagraphs(const XmlElement &element, QList<XmlElement> &paragraphs)
{
    const QList<XmlElement> children = element.childElements();
    for (const XmlElement &child : children) {
        if (child.tagName() == QLatin1String("p"))
            paragraphs.append(child);
        else
            htmlCollectParagraphs(child, paragraphs);
    }
}

// The paragraph's type code and its text on one line; a code of -1 when it is no screenplay
// paragraph (no known class, or no text).
QPair<int, QString> htmlParagraph(const XmlElement &paragraph)
{
    // The whole attribute has to match, case included: "Action" or "action first" gives -1 and the
    // paragraph is ignored.
    const int typeCode = paragraph.hasAttribute(QStringLiteral("class"))
        ? int(htmlParagraphClasses().indexOf(paragraph.attribute(QStringLiteral("class"))))
        : -1;
    if (typeCode < 0)
        return { -1, QString() };
    QString text = paragraph.text().trimmed();
    // The pair is replaced before the single line feed, so "A\r\nB" becomes "A B" with no carriage
    // return left behind.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // An empty heading gets -1 too, so it opens no scene and the paragraphs after it join the
    // scene before.
    return { text.isEmpty() ? -1 : typeCode, text };
}

} // namespace

HtmlImporter::HtmlImporter(QObject *parent)
    : AbstractImporter(parent)
{
}

HtmlImporter::~HtmlImporter() = default;

bool HtmlImporter::canImport(const QString &fileName) const
{
    return QFileInfo(fileName).suffix().toLower() == QLatin1String("html");
}

QByteArray HtmlImporter::rewrittenBytes(const QByteArray &bytes)
{
    if (!bytes.contains(MarkerOfOtherTool))
        return bytes;

    QByteArray ret = bytes;
    const qsizetype body = ret.indexOf("<body>");
    if (body > 0)
        ret.remove(0, body);
    // The cut takes the opening tag away with the head, so one is put back to pair with the
    // closing tag.
    ret.prepend("<html>");
    // A "<br>" without a closing tag would make the XML parse fail.
    ret.replace("<br>", QByteArray());
    ret.replace("class=\"sceneheading\"", "class=\"heading\"");
    return ret;
}

bool HtmlImporter::prepareImport(QIODevice *device)
{
    // Reset first, so that a failure below leaves nothing from an earlier file.
    m_prepared = false;
    m_body = XmlElement();
    m_paragraphs.clear();

    QString errorMessage;
    int errorLine = 0;
    int errorColumn = 0;
    const XmlElement root
        = XmlElement::parse(rewrittenBytes(deviceBytes(device)), &errorMessage, &errorLine, &errorColumn);
    if (root.isNull()) {
        error()->setErrorMessage(tr("Parse Error: %1 at Line %2, Column %3")
                                     .arg(errorMessage)
                                     .arg(errorLine)
                                     .arg(errorColumn));
        return false;
    }

    m_body = root.firstChildElement(QStringLiteral("body"));
    if (m_body.isNull()) {
        error()->setErrorMessage(tr("Could not find <BODY> tag."));
        return false;
    }

    // Refused before the open document makes way: a file without one paragraph of screenplay
    // text would replace it with an empty one.
    m_paragraphs.clear();
    htmlCollectParagraphs(m_body, m_paragraphs);
    const bool anyText = std::any_of(m_paragraphs.cbegin(), m_paragraphs.cend(),
        [](const XmlElement &paragraph) { return htmlParagraph(paragraph).first >= 0; });
    if (!anyText) {
        m_paragraphs.clear();
        error()->setErrorMessage(tr("No paragraphs to import."));
        return false;
    }

    m_prepared = true;
    return true;
}

// Counts the ignored "p" elements as well, so it is an upper limit on the paragraphs doImport
// adds.
qsizetype HtmlImporter::preparedParagraphCount() const
{
    return m_paragraphs.size();
}

ScreenplayBudget::Usage HtmlImporter::preparedLargestScene() const
{
    ScreenplayBudget::SceneTally tally;
    for (const XmlElement &paragraph : m_paragraphs) {
        const auto [typeCode, text] = htmlParagraph(paragraph);
        if (typeCode == 0)
            tally.heading();
        else if (typeCode > 0)
            tally.paragraph(Utils::File::utf8Size(text));
    }
    return tally.largest();
}

bool HtmlImporter::doImport(QIODevice *device)
{
    // Prepares here when no separate prepareImport call has succeeded before.
    if (!m_prepared && !prepareImport(device))
        return false;

    const int count = int(m_paragraphs.size());
    startProgress(count + 1);
    configureCanvas(count);

    Scene *scene = nullptr;
    for (const XmlElement &paragraph : std::as_const(m_paragraphs)) {
        advanceProgress();

        const auto [typeCode, text] = htmlParagraph(paragraph);
        if (typeCode < 0)
            continue;

        if (typeCode == 0) {
            scene = createScene(text);
            continue;
        }

        // Text ahead of the first heading still needs a scene to hold it. Its heading is disabled
        // because the file gave none.
        if (scene == nullptr) {
            scene = createScene(QStringLiteral("INT. SOMEWHERE - DAY"));
            scene->heading()->setEnabled(false);
            scene->setSynopsis(QString());
        }
        addSceneElement(scene, sceneElementTypeOfCode(typeCode), text);
    }
    m_paragraphs.clear();

    return true;
}
