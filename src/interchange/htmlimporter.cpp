#include "interchange/htmlimporter.h"

#include "core/errorreport.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneheading.h"

#include <QFileInfo>
#include <QIODevice>

namespace {

// Index = type code; 0 starts a scene.
const QStringList &htmlParagraphClasses()
{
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

int htmlDescendantParagraphCount(const XmlElement &element)
{
    int count = 0;
    const QList<XmlElement> children = element.childElements();
    for (const XmlElement &child : children) {
        if (child.tagName() == QLatin1String("p"))
            ++count;
        count += htmlDescendantParagraphCount(child);
    }
    return count;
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
    ret.prepend("<html>");
    ret.replace("<br>", QByteArray());
    ret.replace("class=\"sceneheading\"", "class=\"heading\"");
    return ret;
}

bool HtmlImporter::prepareImport(QIODevice *device)
{
    m_prepared = false;
    m_body = XmlElement();
    m_paragraphCount = 0;

    QString errorMessage;
    int errorLine = 0;
    int errorColumn = 0;
    const XmlElement root
        = XmlElement::parse(rewrittenBytes(device->readAll()), &errorMessage, &errorLine, &errorColumn);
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

    m_paragraphCount = htmlDescendantParagraphCount(m_body);
    if (m_paragraphCount == 0) {
        error()->setErrorMessage(tr("No paragraphs to import."));
        return false;
    }

    m_prepared = true;
    return true;
}

bool HtmlImporter::doImport(QIODevice *device)
{
    if (!m_prepared && !prepareImport(device))
        return false;

    startProgress(m_paragraphCount + 1);
    configureCanvas(m_paragraphCount);

    const QStringList &classes = htmlParagraphClasses();
    Scene *scene = nullptr;
    const QList<XmlElement> paragraphs = m_body.childElements(QStringLiteral("p"));
    for (const XmlElement &paragraph : paragraphs) {
        advanceProgress();

        const int typeCode = paragraph.hasAttribute(QStringLiteral("class"))
            ? int(classes.indexOf(paragraph.attribute(QStringLiteral("class"))))
            : -1;
        if (typeCode < 0)
            continue;

        QString text = paragraph.text().trimmed();
        text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        if (text.isEmpty())
            continue;

        if (typeCode == 0) {
            scene = createScene(text);
            continue;
        }

        if (scene == nullptr) {
            scene = createScene(QStringLiteral("INT. SOMEWHERE - DAY"));
            scene->heading()->setEnabled(false);
            scene->setSynopsis(QString());
        }
        addSceneElement(scene, sceneElementTypeOfCode(typeCode), text);
    }

    return true;
}
