#include "model/screenplay/screenplaytextformat.h"

namespace {

// Constant-initialised: set before main() by the layer of the format.
const ScreenplayTextFormat *screenplayTextFormatInstance = nullptr;

} // namespace

ScreenplayTextFormat::~ScreenplayTextFormat() = default;

const ScreenplayTextFormat *ScreenplayTextFormat::instance()
{
    return screenplayTextFormatInstance;
}

void ScreenplayTextFormat::setInstance(const ScreenplayTextFormat *format)
{
    screenplayTextFormatInstance = format;
}
