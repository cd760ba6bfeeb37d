// Laying a story-structure template over the laid-out screenplay: scenes are
// tagged with the beats their page falls into and the act breaks follow the
// beats' acts.

#include "formatting/screenplaytextdocument.h"

#include "core/objectpropertyinfo.h"
#include "core/objectpropertyundoguard.h"
#include "core/undohub.h"
#include "formatting/formatteddocument.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"
#include "model/structure/structure.h"
#include "model/structure/structureelement.h"

#include <QAbstractTextDocumentLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>

#include <cmath>
#include <memory>

namespace {

struct SuperImposedBeat
{
    QString name;
    QString act;
    QString pageText;
    QString groupId;
    int firstPage = 0;
    int lastPage = 0;
};

struct SuperImposedScene
{
    ScreenplayElement *element = nullptr;
    qreal top = 0;
    qreal bottom = 0;
    qreal start = 0; // in pages from the section's first scene
};

using SuperImposedSection = QList<SuperImposedScene>;

// A beat's page, or page range "a-b" (either order); false for a page of 0
// or one that is not a number.
bool superImposedBeatPages(const QString &text, int *first, int *last)
{
    bool ok = false;
    if (text.contains(QLatin1Char('-'))) {
        const QStringList parts = text.split(QLatin1Char('-'), Qt::SkipEmptyParts);
        if (parts.size() < 2)
            return false;
        bool firstOk = false;
        bool lastOk = false;
        const int a = parts.first().trimmed().toInt(&firstOk);
        const int b = parts.last().trimmed().toInt(&lastOk);
        if (!firstOk || !lastOk || a == 0 || b == 0)
            return false;
        *first = qMin(a, b);
        *last = qMax(a, b);
        return true;
    }
    const int page = text.trimmed().toInt(&ok);
    if (!ok || page == 0)
        return false;
    *first = page;
    *last = page;
    return true;
}

QString superImposedPageText(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double number = value.toDouble();
        return number == std::floor(number) ? QString::number(qint64(number))
                                            : QString::number(number);
    }
    return value.toVariant().toString();
}

// Runs change, which sets the structure's property, as a recorded step of
// the open macro.
template <typename Change>
void recordStructureProperty(Structure *structure, const char *property, Change change)
{
    std::unique_ptr<ObjectPropertyUndoGuard> guard;
    if (ObjectPropertyInfo *info = ObjectPropertyInfo::get(structure, property);
        info != nullptr && !info->isLocked)
        guard = std::make_unique<ObjectPropertyUndoGuard>(structure, info->property);
    change();
}

} // namespace

void ScreenplayTextDocument::superImposeStructure(const QJsonObject &model)
{
    Screenplay *screenplay = m_screenplay;
    if (screenplay == nullptr || m_textDocument == nullptr || m_purpose == ForPrinting)
        return;
    ModelDocument *document = screenplay->queldaDocument();
    Structure *structure = document != nullptr ? document->structure() : nullptr;
    if (structure == nullptr)
        return;

    const int pageCount = model.value(QStringLiteral("pageCount")).toInt();
    if (pageCount < 1)
        return;
    const QString templateName = model.value(QStringLiteral("name")).toString().simplified();

    // The beats and the groups text they make; any unusable page stops it all
    // before anything changes.
    QList<SuperImposedBeat> beats;
    QString groupsText = QLatin1Char('[') + templateName + QStringLiteral("]\n");
    const QJsonArray elements = model.value(QStringLiteral("elements")).toArray();
    for (const QJsonValue &value : elements) {
        const QJsonObject item = value.toObject();
        SuperImposedBeat beat;
        beat.name = item.value(QStringLiteral("name")).toString().simplified();
        beat.act = item.value(QStringLiteral("act")).toString().simplified();
        beat.pageText = superImposedPageText(item.value(QStringLiteral("page")));
        if (!superImposedBeatPages(beat.pageText, &beat.firstPage, &beat.lastPage))
            return;
        // An empty act is left out rather than written as "<>", which would
        // stay in the group's label.
        if (!beat.act.isEmpty())
            groupsText += QLatin1Char('<') + beat.act + QLatin1Char('>');
        groupsText += beat.name + QStringLiteral(" (") + beat.pageText + QStringLiteral(")\n");
        beats.append(beat);
    }
    if (beats.isEmpty())
        return;

    // The group ids are those the text parses into, so that a beat whose
    // name holds a ":" (which starts a group's description) still matches.
    const QJsonArray templateGroups = Structure::groupsModelOf(groupsText);
    if (templateGroups.size() != beats.size())
        return;
    for (qsizetype i = 0; i < beats.size(); ++i)
        beats[i].groupId = templateGroups.at(i).toObject().value(QStringLiteral("name")).toString();
    const QString category
        = templateGroups.first().toObject().value(QStringLiteral("category")).toString();

    if (m_reloadTimer.isActive())
        syncNow();

    // Sections (episodes) of scenes with index cards, and the breaks that the
    // beats' acts replace. A scene that is not laid out stops it here, still
    // before any change.
    QList<SuperImposedSection> sections;
    QList<ScreenplayElement *> oldBreaks;
    QAbstractTextDocumentLayout *layout = m_textDocument->documentLayout();
    for (int row = 0; row < screenplay->elementCount(); ++row) {
        ScreenplayElement *element = screenplay->elementAt(row);
        if (element->elementType() == ScreenplayElement::BreakElementType) {
            if (element->breakType() == Screenplay::Episode)
                sections.append(SuperImposedSection());
            else
                oldBreaks.append(element);
            continue;
        }
        Scene *scene = element->scene();
        if (scene == nullptr || scene->structureElement() == nullptr)
            continue;
        const SceneBlocks blocks = findSceneBlocks(element);
        if (!blocks.isValid())
            return;
        SuperImposedScene entry;
        entry.element = element;
        entry.top = layout->blockBoundingRect(blocks.first).top()
            - blocks.first.blockFormat().topMargin();
        entry.bottom = layout->blockBoundingRect(blocks.last).bottom();
        if (sections.isEmpty())
            sections.append(SuperImposedSection());
        sections.last().append(entry);
    }

    const QTextFrameFormat rootFormat = m_textDocument->rootFrame()->frameFormat();
    const qreal bodyHeight
        = m_textDocument->pageSize().height() - rootFormat.topMargin() - rootFormat.bottomMargin();
    if (bodyHeight <= 0)
        return;

    // The template's groups each scene gets; scenes without a matching beat
    // keep theirs.
    QHash<Scene *, QStringList> sceneBeats;
    for (SuperImposedSection &section : sections) {
        if (section.isEmpty())
            continue;
        const qreal origin = section.first().top;
        for (SuperImposedScene &entry : section)
            entry.start = (entry.top - origin) / bodyHeight;
        const qreal length = (section.last().bottom - origin) / bodyHeight - section.first().start;
        if (qFuzzyIsNull(length))
            continue;
        for (const SuperImposedScene &entry : std::as_const(section)) {
            const int page = int(std::floor(pageCount / length * entry.start) + 1);
            QStringList ids;
            for (const SuperImposedBeat &beat : std::as_const(beats)) {
                if (page < beat.firstPage || page > beat.lastPage)
                    continue;
                // A beat of one page is the scene's only beat.
                if (beat.firstPage == beat.lastPage) {
                    ids = { beat.groupId };
                    break;
                }
                ids.append(beat.groupId);
            }
            if (!ids.isEmpty())
                sceneBeats.insert(entry.element->scene(), ids);
        }
    }

    // Every check has passed: from here on the changes are one undo step.
    UndoHub::beginMacro(QStringLiteral("Superimpose Structure"));

    // The template's category joins the groups the writer has; the other
    // categories, and the scenes' groups in them, stay. The scenes change
    // first, each as recorded, also those that the new groups data leaves
    // without a group they had: undo must give every scene back what it had.
    const QString mergedGroups = Structure::mergedGroupsData(structure->groupsData(), groupsText);
    const QJsonArray mergedModel = Structure::groupsModelOf(mergedGroups);
    QSet<QString> categoryGroups;
    QSet<QString> knownGroups;
    for (const bool merged : { false, true }) {
        for (const QJsonValue &value : merged ? mergedModel : structure->groupsModel()) {
            const QJsonObject group = value.toObject();
            const QString name = group.value(QStringLiteral("name")).toString();
            if (merged)
                knownGroups.insert(name);
            if (group.value(QStringLiteral("category"))
                    .toString()
                    .compare(category, Qt::CaseInsensitive)
                == 0)
                categoryGroups.insert(name);
        }
    }

    for (int i = 0; i < structure->elementCount(); ++i) {
        Scene *scene = structure->elementAt(i)->scene();
        if (scene == nullptr)
            continue;
        const QStringList current = scene->groups();
        const auto beats = sceneBeats.constFind(scene);
        QStringList groups;
        for (const QString &group : current) {
            const bool replaced = beats != sceneBeats.constEnd() && categoryGroups.contains(group);
            if (!replaced && knownGroups.contains(group))
                groups.append(group);
        }
        if (beats != sceneBeats.constEnd())
            groups += beats.value();
        if (QSet<QString>(groups.begin(), groups.end())
            == QSet<QString>(current.begin(), current.end()))
            continue;
        // Recorded whether or not the scene records its own edits: this
        // change belongs to the one undo step.
        const bool recording = scene->isUndoRedoEnabled();
        scene->setUndoRedoEnabled(true);
        scene->setGroups(groups);
        scene->setUndoRedoEnabled(recording);
    }

    recordStructureProperty(
        structure, "groupsData", [&] { structure->setGroupsData(mergedGroups); });

    // Act breaks where the beats' acts change.
    QString currentAct = beats.first().act;
    int searchRow = 0;
    for (const SuperImposedBeat &beat : std::as_const(beats)) {
        if (beat.act == currentAct)
            continue;
        for (int row = searchRow; row < screenplay->elementCount(); ++row) {
            Scene *scene = screenplay->elementAt(row)->scene();
            if (scene == nullptr || !scene->groups().contains(beat.groupId))
                continue;
            auto *actBreak = new ScreenplayElement(screenplay);
            actBreak->setElementType(ScreenplayElement::BreakElementType);
            actBreak->setBreakType(Screenplay::Act);
            screenplay->insertElementAt(actBreak, row);
            searchRow = row + 1;
            break;
        }
        currentAct = beat.act;
    }

    for (qsizetype i = oldBreaks.size() - 1; i >= 0; --i)
        screenplay->removeElement(oldBreaks.at(i));

    screenplay->evaluateSceneNumbers();

    recordStructureProperty(structure, "preferredGroupCategory",
        [&] { structure->setPreferredGroupCategory(templateName); });
    structure->placeElementsInBeatBoardLayout(screenplay);
    recordStructureProperty(
        structure, "forceBeatBoardLayout", [&] { structure->setForceBeatBoardLayout(true); });

    UndoHub::endMacro();
}
