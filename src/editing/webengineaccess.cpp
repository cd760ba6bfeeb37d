#include "editing/webengineaccess.h"

#include "core/programmodule.h"

#include <QByteArray>
#include <QCoreApplication>

#include <cstdio>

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
    QByteArray error;
    using Entry = const WebEngineFunctions *(*)();
    const auto entry = reinterpret_cast<Entry>(
        loadProgramModuleEntry(webEngineModule, "queldaWebEngineFunctions", &error));
    if (entry == nullptr) {
        std::fprintf(stderr, "Rich text is unavailable: %s\n", error.constData());
        return nullptr;
    }
    return entry();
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
