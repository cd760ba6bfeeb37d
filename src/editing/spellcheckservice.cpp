#include "editing/spellcheckservice.h"

SpellCheckService::SpellCheckService(QObject *parent)
    : QObject(parent)
{
}

SpellCheckService::~SpellCheckService() = default;

void SpellCheckService::setText(const QString &value)
{
    if (m_text == value)
        return;
    m_text = value;
    emit textChanged();
}

void SpellCheckService::setMethod(Method value)
{
    if (m_method == value)
        return;
    m_method = value;
    emit methodChanged();
}

void SpellCheckService::setAsynchronous(bool value)
{
    if (m_asynchronous == value)
        return;
    m_asynchronous = value;
    emit asynchronousChanged();
}

#include "moc_spellcheckservice.cpp"
