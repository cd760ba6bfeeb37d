/*
 * Stores the enabled flag and stays silent when it is set to the value it holds.
 */
#include "abstractpathelement.h"

AbstractPathElement::AbstractPathElement(QObject *parent) : QObject(parent) { }

AbstractPathElement::~AbstractPathElement() = default;

void AbstractPathElement::setEnabled(bool value)
{
    if (m_enabled == value)
        return;
    m_enabled = value;
    emit enabledChanged();
    emit updated();
}
