/*
 * Stores the page's two results and turns its quit call into a signal; texts set before quit() are
 * ready for quitRequest's listeners.
 */
#include "editing/transformattributes.h"

TransformAttributes::TransformAttributes(QObject *parent)
    : QObject(parent)
{
}

TransformAttributes::~TransformAttributes() = default;

void TransformAttributes::setTransformedTexts(const QString &_plainText, const QString &_html)
{
    m_plainText = _plainText;
    m_html = _html;
}

void TransformAttributes::quit()
{
    emit quitRequest();
}

#include "moc_transformattributes.cpp"
