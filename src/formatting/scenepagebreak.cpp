#include "formatting/scenepagebreak.h"

#include "moc_scenepagebreak.cpp"
