// Hands the model the editing layer's services as the program starts. Linked into every
// program as an object of its own: no call reaches this file, so from an archive the linker
// would drop it.

#include "editing/spellcheckservice.h"
#include "model/screenplay/sceneelement.h"

namespace {

QObject *createParagraphSpellCheck(SceneElement *element)
{
    return SpellCheckService::createForParagraph(element);
}

void registerEditingServices()
{
    SceneElement::setSpellCheckFactory(&createParagraphSpellCheck);
}

} // namespace

Q_CONSTRUCTOR_FUNCTION(registerEditingServices)
