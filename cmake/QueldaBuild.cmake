# Build-wide settings: compiler cache, linker, warnings and the helpers that
# tests and benchmarks use to register themselves.

find_program(QUELDA_CCACHE ccache)
if(QUELDA_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(CMAKE_C_COMPILER_LAUNCHER ${QUELDA_CCACHE})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${QUELDA_CCACHE})
endif()

# lld links the many test programs several times faster than bfd.
find_program(QUELDA_LLD ld.lld)
if(QUELDA_LLD)
    add_link_options(-fuse-ld=lld)
endif()

# Options that shorten loading: libraries nothing uses are not loaded at all, and the relative
# relocations are packed where the linker and the system's loader can (the loader then reads a
# few pages, not a megabyte of them). The probe must link without a warning (a linker that
# does not know an option may only warn) and run: the loader refuses packed relocations that
# the linker did not declare as its loader requires (lld before 15 does not), and the probe's
# pointer is right only when they were applied.
set(QUELDA_LINK_PROBE ${CMAKE_BINARY_DIR}/CMakeFiles/quelda-link-probe.cpp)
file(WRITE ${QUELDA_LINK_PROBE}
    "static int probeValue = 7;\nint *probePointer = &probeValue;\n"
    "int main() { return probePointer == &probeValue && *probePointer == 7 ? 0 : 1; }\n")
function(quelda_probe_link result)
    set(program ${CMAKE_BINARY_DIR}/CMakeFiles/quelda-link-probe)
    file(REMOVE ${program})
    execute_process(
        COMMAND ${CMAKE_CXX_COMPILER} -Wl,--fatal-warnings -fPIE -pie ${ARGN} ${QUELDA_LINK_PROBE}
                -o ${program}
        RESULT_VARIABLE linked OUTPUT_QUIET ERROR_QUIET)
    set(ran 1)
    if(linked EQUAL 0)
        execute_process(COMMAND ${program} RESULT_VARIABLE ran OUTPUT_QUIET ERROR_QUIET)
    endif()
    if(ran EQUAL 0)
        set(${result} TRUE PARENT_SCOPE)
    else()
        set(${result} FALSE PARENT_SCOPE)
    endif()
endfunction()

add_link_options(-Wl,--as-needed -Wl,-O1)
set(QUELDA_PACKED_RELOCATIONS -Wl,-z,pack-relative-relocs)
set(QUELDA_PROGRAM_LINK_OPTIONS)
if(QUELDA_LLD)
    quelda_probe_link(QUELDA_PACKS -fuse-ld=lld ${QUELDA_PACKED_RELOCATIONS})
else()
    quelda_probe_link(QUELDA_PACKS ${QUELDA_PACKED_RELOCATIONS})
endif()
if(QUELDA_PACKS)
    add_link_options(${QUELDA_PACKED_RELOCATIONS})
elseif(QUELDA_LLD)
    # The program and the benchmarks, which are timed, then link with the system's linker;
    # the tests keep the faster one.
    quelda_probe_link(QUELDA_PACKS -fuse-ld=bfd ${QUELDA_PACKED_RELOCATIONS})
    if(QUELDA_PACKS)
        set(QUELDA_PROGRAM_LINK_OPTIONS -fuse-ld=bfd ${QUELDA_PACKED_RELOCATIONS})
    endif()
endif()

# Links target as a program that users or benchmarks start: with packed relocations where
# only the system's linker packs them.
function(quelda_link_as_program target)
    if(QUELDA_PROGRAM_LINK_OPTIONS)
        target_link_options(${target} PRIVATE ${QUELDA_PROGRAM_LINK_OPTIONS})
    endif()
endfunction()

add_compile_options(-Wall -Wextra)
# Keep file paths relative in debug info so the cache is shared across clones.
add_compile_options(-fdebug-prefix-map=${CMAKE_SOURCE_DIR}=.)

# The source folders built as static libraries of their own (quelda_<folder>), lowest
# first; a folder uses only those before it. lipimap, below languages, is a library apart.
set(QUELDA_FOLDERS core languages model formatting document editing interchange reports items app)

# The Qt headers nearly every native file includes, precompiled once for the
# program library. Tests do without: loading a large precompiled header costs a
# test file about as much as it saves.
set(QUELDA_PCH_HEADERS
    <QtCore/QObject>
    <QtCore/QString>
    <QtCore/QStringList>
    <QtCore/QList>
    <QtCore/QHash>
    <QtCore/QMap>
    <QtCore/QVariant>
    <QtCore/QPointer>
    <QtCore/QJsonObject>
    <QtCore/QJsonArray>
    <QtCore/QJsonValue>
    <QtCore/QAbstractListModel>
    <QtCore/QTimer>
    <QtGui/QColor>
    <QtGui/QFont>
    <QtQml/qqmlregistration.h>
    <QtQml/QQmlListProperty>
)

set(QUELDA_TEST_RUNNER ${CMAKE_SOURCE_DIR}/tests/run-test.sh)

# quelda_add_test(<name> LABEL <folder> SOURCES <files...> [LIBS <libs...>] [QUICK])
# A QUICK test runs the QML test files of the folder <name> beside its sources.
# Every test runs offscreen with a fresh, empty HOME so that nothing touches
# the user's own data folder.
function(quelda_add_test name)
    cmake_parse_arguments(T "QUICK" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE queldalib Qt6::Test ${T_LIBS})
    # Reports write spreadsheets through this program.
    add_dependencies(${name} quelda-sheetwriter)
    if(T_QUICK)
        target_link_libraries(${name} PRIVATE queldalibplugin Qt6::QuickTest)
    endif()
    if(T_QUICK)
        add_test(NAME ${name} COMMAND ${QUELDA_TEST_RUNNER} $<TARGET_FILE:${name}>
                 -input ${CMAKE_CURRENT_SOURCE_DIR}/${name})
    else()
        add_test(NAME ${name} COMMAND ${QUELDA_TEST_RUNNER} $<TARGET_FILE:${name}>)
    endif()
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    set_tests_properties(${name} PROPERTIES
        LABELS "${T_LABEL}"
        TIMEOUT ${T_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1;QUELDA_TESTDATA=${CMAKE_SOURCE_DIR}/tests/data;QUELDA_TEST_SOURCE=${CMAKE_CURRENT_SOURCE_DIR};QUELDA_SHEET_WRITER=$<TARGET_FILE:quelda-sheetwriter>")
endfunction()

# quelda_add_bench(<name> SOURCES <files...> [LIBS <libs...>])
function(quelda_add_bench name)
    cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${B_SOURCES})
    quelda_link_as_program(${name})
    target_link_libraries(${name} PRIVATE ${B_LIBS})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/bench)
endfunction()
