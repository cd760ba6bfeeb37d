#include "editing/webengineaccess.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFileInfo>
#include <QString>

#include <dlfcn.h>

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
    // The program's own library path first (the build's lib folder), then the folder of the
    // libraries beside the program and the program's folder. Found by the process's own
    // file, as the application object may not exist yet.
    const QString programFolder
        = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).path();
    const QByteArray candidates[] = { QByteArray(webEngineModule),
        (programFolder + QStringLiteral("/../lib/")).toLocal8Bit() + webEngineModule,
        (programFolder + QLatin1Char('/')).toLocal8Bit() + webEngineModule };
    void *handle = nullptr;
    QByteArray error;
    for (const QByteArray &candidate : candidates) {
        handle = ::dlopen(candidate.constData(), RTLD_NOW | RTLD_LOCAL);
        if (handle != nullptr)
            break;
        if (error.isEmpty())
            error = ::dlerror();
    }
    if (handle == nullptr) {
        std::fprintf(stderr, "Rich text is unavailable: %s\n", error.constData());
        return nullptr;
    }
    using Entry = const WebEngineFunctions *(*)();
    const auto entry = reinterpret_cast<Entry>(::dlsym(handle, "queldaWebEngineFunctions"));
    if (entry == nullptr) {
        std::fprintf(stderr, "Rich text is unavailable: %s has no entry point.\n", webEngineModule);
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
