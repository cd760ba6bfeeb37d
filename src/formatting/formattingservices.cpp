// Hands the model the formatting layer's services as the program starts. Linked into every
// program as an object of its own: no call reaches this file, so from an archive the linker
// would drop it.

#include "formatting/formatteddocument.h"
#include "formatting/screenplaypaginator.h"
#include "model/screenplay/scenegroup.h"

namespace {

// Lays a scene group out in the document's print format.
QObject *createSceneGroupPaginator(QObject *parent)
{
    auto *paginator = new ScreenplayPaginator(parent);
    if (const FormattedDocument *document = FormattedDocument::instance())
        paginator->setFormat(document->printFormat());
    return paginator;
}

void registerFormattingServices()
{
    SceneGroup::setPaginatorFactory(&createSceneGroupPaginator);
}

} // namespace

Q_CONSTRUCTOR_FUNCTION(registerFormattingServices)
