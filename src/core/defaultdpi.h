#pragma once

namespace Utils {

// The resolution, in dots per inch, at which text documents and page layouts
// are laid out: the primary screen's logical vertical DPI, rounded; 96 when
// there is no screen (no GUI application, or a console run) or when the
// application asks for 96 DPI (Qt::AA_Use96Dpi). Callable from any thread.
int defaultDpi();

} // namespace Utils
