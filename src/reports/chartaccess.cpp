#include "reports/chartaccess.h"

#include "core/programmodule.h"

#include <QByteArray>

#include <cstdio>

namespace {

const ChartFunctions *loadChartModule()
{
    QByteArray error;
    using Entry = const ChartFunctions *(*)();
    const auto entry = reinterpret_cast<Entry>(
        loadProgramModuleEntry("libqueldacharts.so", "queldaChartFunctions", &error));
    if (entry == nullptr) {
        std::fprintf(stderr, "Charts are unavailable: %s\n", error.constData());
        return nullptr;
    }
    return entry();
}

} // namespace

const ChartFunctions *ChartAccess::functions()
{
    static const ChartFunctions *const loaded = loadChartModule();
    return loaded;
}
