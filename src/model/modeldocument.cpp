/*
 * Reaches the program's one document through a registered function, so nothing here depends on the
 * concrete class; without a registration instance() returns null.
 */
#include "model/modeldocument.h"

namespace {
ModelDocument *(*modelDocumentInstanceFunction)() = nullptr;
}

ModelDocument::ModelDocument(QObject *parent)
    : QObject(parent)
{
}

ModelDocument *ModelDocument::instance()
{
    return modelDocumentInstanceFunction != nullptr ? modelDocumentInstanceFunction() : nullptr;
}

void ModelDocument::setInstanceFunction(ModelDocument *(*function)())
{
    modelDocumentInstanceFunction = function;
}

#include "moc_modeldocument.cpp"
