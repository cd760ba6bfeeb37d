#include "editing/webengineaccess.h"

#include "core/programmodule.h"

#include <QCoreApplication>

namespace {

const char webEngineModule[] = "libqueldaweb.so";

// The web engine draws through an OpenGL context that the application shares, and the
// application makes it only when asked before it exists: asked here, as the engine's own
// library does when it is loaded at start, since rich text may be converted at any time.
void shareOpenGLContextsForWebEngine()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}
Q_CONSTRUCTOR_FUNCTION(shareOpenGLContextsForWebEngine)

const WebEngineFunctions *loadWebEngineModule()
{
    return loadProgramModuleTable<WebEngineFunctions>(
        webEngineModule, "queldaWebEngineFunctions", "Rich text is unavailable");
}

} // namespace

const WebEngineFunctions *WebEngineAccess::functions()
{
    static const WebEngineFunctions *const loaded = loadWebEngineModule();
    return loaded;
}

bool WebEngineAccess::initialize()
{
    const WebEngineFunctions *web = functions();
    if (web == nullptr)
        return false;
    web->initialize();
    return true;
}
