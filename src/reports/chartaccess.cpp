/*
 * Loads the charts module once per process and keeps the result, null included, so a failed load
 * is not repeated.
 */
#include "reports/chartaccess.h"

#include "core/programmodule.h"

namespace {

const ChartFunctions *loadChartModule()
{
    return loadProgramModuleTable<ChartFunctions>(
        "libqueldacharts.so", "queldaChartFunctions", "Charts are unavailable");
}

} // namespace

const ChartFunctions *ChartAccess::functions()
{
    static const ChartFunctions *const loaded = loadChartModule();
    return loaded;
}
