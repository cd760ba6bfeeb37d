/*
 * Counts the live scopes, so that leaving a nested one keeps the outer one active.
 */
#include "core/programchangescope.h"

int ProgramChangeScope::s_depth = 0;

ProgramChangeScope::ProgramChangeScope()
{
    ++s_depth;
}

ProgramChangeScope::~ProgramChangeScope()
{
    --s_depth;
}

bool ProgramChangeScope::isActive()
{
    return s_depth > 0;
}
