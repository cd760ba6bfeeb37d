/*
 * Narrows the model's document to the formatting interface; a document of another class gives
 * null.
 */
#include "formatting/formatteddocument.h"

FormattedDocument::FormattedDocument(QObject *parent)
    : ModelDocument(parent)
{
}

FormattedDocument *FormattedDocument::instance()
{
    return qobject_cast<FormattedDocument *>(ModelDocument::instance());
}

#include "moc_formatteddocument.cpp"
