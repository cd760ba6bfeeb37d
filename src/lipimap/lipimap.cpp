#include "lipimap.h"
