/*
 * Stores the answer and emits valueChanged only when it differs from the stored one.
 */
#include "core/booleanresult.h"

BooleanResult::BooleanResult(QObject *parent)
    : QObject(parent)
{
}

BooleanResult::~BooleanResult() = default;

void BooleanResult::setValue(bool value)
{
    if (m_value == value)
        return;
    m_value = value;
    emit valueChanged();
}

#include "moc_booleanresult.cpp"
