/*
 * Builds a second screenplay whose scenes can be tidied for an export while the source's scenes
 * stay as they are. The constructor goes over the source's rows in passes: it copies the scenes,
 * runs the chosen rules on the copies, and finally creates the entries. A list of copies indexed
 * by row, null for breaks and for entries without a scene, connects the passes. An entry shows the
 * copy only if its text came out different, and otherwise the source's own scene.
 */
#include "interchange/screenplayexportcopy.h"

#include "core/undohub.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneelement.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"
#include "model/structure/structureelement.h"

#include <QList>
#include <QStringList>
#include <QScopedValueRollback>

namespace {

void screenplayExportCopyTitlePage(const Screenplay *from, Screenplay *to)
{
    to->setTitle(from->title());
    to->setSubtitle(from->subtitle());
    to->setLogline(from->logline());
    to->setLoglineComments(from->loglineComments());
    to->setBasedOn(from->basedOn());
    to->setAuthor(from->authorValue());
    to->setContact(from->contact());
    to->setAddress(from->address());
    to->setPhoneNumber(from->phoneNumber());
    to->setEmail(from->email());
    to->setWebsite(from->website());
    to->setVersion(from->version());
    to->setCoverPagePhotoSize(from->coverPagePhotoSize());
    to->setTitlePageIsCentered(from->isTitlePageIsCentered());
    // The cover photo stays in the document's container.
    to->setProperty("#useDocumentScreenplayForCoverPagePhoto", true);
    // The copy keeps the break titles it is given.
    to->setProperty("#avoidUpdateBreakTitles", true);
}

// A scene of its own card, outside the structure, with source's content.
Scene *screenplayExportCopyScene(Scene *source, QObject *owner)
{
    // The owner holds the card and the card holds the scene, so deleting the owner frees both.
    auto *card = new StructureElement(owner);
    if (StructureElement *sourceCard = source->structureElement())
        card->setTitle(sourceCard->nativeTitle());
    auto *scene = new Scene(card);
    card->setScene(scene);

    // The serialized content is loaded before the separate fields below are set, so those fields
    // have the last word.
    scene->resetFromByteArray(source->toByteArray());
    scene->heading()->setEnabled(source->heading()->isEnabled());
    scene->setType(source->type());
    scene->setComments(source->comments());
    const QStringList names = source->characterNames();
    for (const QString &name : names) {
        if (source->isCharacterMute(name))
            scene->addMuteCharacter(name);
    }
    return scene;
}

// Compares only the number of paragraphs and their texts. A difference in formats or paragraph
// types alone does not make a scene count as changed.
bool screenplayExportCopyTextDiffers(const Scene *a, const Scene *b)
{
    if (a->elementCount() != b->elementCount())
        return true;
    for (int i = 0; i < a->elementCount(); ++i) {
        if (a->elementAt(i)->text() != b->elementAt(i)->text())
            return true;
    }
    return false;
}

} // namespace

ScreenplayExportCopy::ScreenplayExportCopy(Screenplay *source, Rules rules)
    : m_sceneCopies(std::make_unique<QObject>())
    , m_screenplay(std::make_unique<Screenplay>())
{
    // A null source leaves a valid but empty screenplay, so screenplay() never returns null.
    if (source == nullptr)
        return;

    // The copies are private: nothing of their making is the user's to undo.
    const QScopedValueRollback<bool> noUndo(UndoHub::undoDisabled, true);

    screenplayExportCopyTitlePage(source, m_screenplay.get());

    const int count = source->elementCount();
    // A scene listed in two rows gets two copies, so each can be polished against the scene before
    // its own row.
    QList<Scene *> copies(count, nullptr);
    for (int row = 0; row < count; ++row) {
        ScreenplayElement *element = source->elementAt(row);
        if (element->elementType() == ScreenplayElement::SceneElementType
            && element->scene() != nullptr)
            copies[row] = screenplayExportCopyScene(element->scene(), m_sceneCopies.get());
    }

    // The same walk as Screenplay::polishText: a cue looks back into the
    // previous scene of the same episode.
    if (rules.testFlag(PolishParagraphs)) {
        Scene *previous = nullptr;
        for (int row = 0; row < count; ++row) {
            ScreenplayElement *element = source->elementAt(row);
            if (element->elementType() == ScreenplayElement::BreakElementType) {
                // Other kinds of break are stepped over with previous kept, so a cue just after an
                // act break still looks back across it.
                if (element->breakType() == Screenplay::Episode)
                    previous = nullptr;
                continue;
            }
            if (copies.at(row) == nullptr)
                continue;
            // Rows are handled in order, so the previous scene has already been polished when this
            // one looks back into it.
            copies.at(row)->polishText(previous);
            previous = copies.at(row);
        }
    }
    // Runs as a pass of its own after the polishing, so capitalization works on the polished text.
    if (rules.testFlag(CapitalizeSentences)) {
        for (Scene *copy : std::as_const(copies)) {
            if (copy != nullptr)
                copy->capitalizeSentences();
        }
    }

    for (int row = 0; row < count; ++row) {
        ScreenplayElement *from = source->elementAt(row);
        auto *to = new ScreenplayElement(m_screenplay.get());
        to->setElementType(from->elementType());
        to->setEpisodeIndex(from->episodeIndex());
        to->setActIndex(from->actIndex());
        to->setPageBreakBefore(from->isPageBreakBefore());
        to->setPageBreakAfter(from->isPageBreakAfter());

        if (from->elementType() == ScreenplayElement::BreakElementType) {
            to->setBreakType(from->breakType());
            to->setBreakTitle(from->breakTitle());
            to->setBreakSubtitle(from->breakSubtitle());
        } else {
            Scene *original = from->scene();
            Scene *copy = copies.at(row);
            // The comparison is made after both rules have run, against the untouched original. An
            // unused copy stays with m_sceneCopies until the end.
            if (copy != nullptr && screenplayExportCopyTextDiffers(original, copy)) {
                to->setScene(copy);
                ++m_changedSceneCount;
            } else if (original != nullptr) {
                to->setScene(original);
            }
            // The number is handed over as the source has it, so the exported scenes keep the
            // numbers the user sees in the document.
            to->setProperty("#sceneNumber", from->sceneNumber());
            to->setUserSceneNumber(from->userSceneNumber());
            to->setOmitted(from->isOmitted());
        }
        // Added only once its fields are set, so the screenplay receives a complete entry.
        m_screenplay->addElement(to);
    }
}

ScreenplayExportCopy::~ScreenplayExportCopy()
{
    // The screenplay goes first, while the scenes its entries point to still exist. Spelling the
    // order out keeps it independent of the order in which the members are declared.
    m_screenplay.reset();
    m_sceneCopies.reset();
}
