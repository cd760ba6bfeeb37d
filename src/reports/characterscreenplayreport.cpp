/*
 * Supplies the base report with what is particular to a choice of characters: the title, which
 * elements to print, how to prepare the text document and how to name the file. Those answers all
 * draw on the names given to setCharacterNames, where an empty list lifts the restriction. The
 * setters signal only a real change, so a binding that writes the same value back does not loop.
 */
#include "reports/characterscreenplayreport.h"

#include "formatting/screenplaytextdocument.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/screenplayelement.h"

CharacterScreenplayReport::CharacterScreenplayReport(QObject *parent)
    : AbstractScreenplaySubsetReport(parent)
{
}

CharacterScreenplayReport::~CharacterScreenplayReport() = default;

void CharacterScreenplayReport::setHighlightDialogues(bool value)
{
    if (m_highlightDialogues == value)
        return;
    m_highlightDialogues = value;
    emit highlightDialoguesChanged();
}

void CharacterScreenplayReport::setCharacterNames(const QStringList &value)
{
    if (m_characterNames == value)
        return;
    m_characterNames = value;
    emit characterNamesChanged();
}

QString CharacterScreenplayReport::screenplaySubsetTitle() const
{
    if (m_characterNames.isEmpty())
        return QStringLiteral("Character Screenplay Of: ALL CHARACTERS");

    // The limit counts the 22 characters of the suffix too, so the joined names may take up to 38
    // before the first name and a count replace them.
    const QString title
        = m_characterNames.join(QStringLiteral(", ")) + QStringLiteral(": Character Screenplay");
    if (title.length() <= 60)
        return title;
    return QStringLiteral("Character Screenplay of ") + m_characterNames.first()
        + QStringLiteral(" and ") + QString::number(m_characterNames.size() - 1)
        + QStringLiteral(" other characters(s).");
}

bool CharacterScreenplayReport::includeScreenplayElement(ScreenplayElement *element) const
{
    // The scene is needed for the name test below, and an omitted element stays out even when no
    // names are chosen.
    const Scene *scene = element->scene();
    if (scene == nullptr || element->isOmitted())
        return false;
    if (m_characterNames.isEmpty())
        return true;

    const QStringList present = scene->characterNames();
    for (const QString &name : m_characterNames) {
        if (present.contains(name, Qt::CaseSensitive))
            return true;
    }
    return false;
}

void CharacterScreenplayReport::configureScreenplayTextDocument(ScreenplayTextDocument &document)
{
    if (m_highlightDialogues)
        document.setHighlightDialoguesOf(m_characterNames);
}

QString CharacterScreenplayReport::personalizedFileName(const QString &fileName) const
{
    if (m_characterNames.isEmpty())
        return fileName;
    return insertIntoFileName(fileName, summarizeList(m_characterNames));
}

#include "moc_characterscreenplayreport.cpp"
