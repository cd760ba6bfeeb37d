#pragma once

class ScreenplayTextFormat;

namespace Fountain {

// Fountain as the plain text of screenplay copies and pastes (see ScreenplayTextFormat).
const ScreenplayTextFormat *screenplayTextFormat();

} // namespace Fountain
