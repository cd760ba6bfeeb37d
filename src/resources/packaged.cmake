# Fonts and scripts that come from packages (npm and Debian) are copied into
# the build tree and compiled into the program's resources; none of them is
# kept in the repository.

set(QUELDA_NODE_MODULES ${CMAKE_SOURCE_DIR}/node_modules)
if(NOT EXISTS ${QUELDA_NODE_MODULES}/quill/dist/quill.js)
    message(FATAL_ERROR
        "node_modules is missing or incomplete: run 'npm ci' in ${CMAKE_SOURCE_DIR} "
        "(the scripts in scripts/ do this for you).")
endif()

set(QUELDA_PACKAGED_DIR ${CMAKE_BINARY_DIR}/packaged)
set(QUELDA_PACKAGED_FILES)

# quelda_package_file(<source> <resource path>)
function(quelda_package_file source alias)
    if(NOT EXISTS ${source})
        message(FATAL_ERROR "Packaged resource ${source} is missing; install the packages first.")
    endif()
    configure_file(${source} ${QUELDA_PACKAGED_DIR}/${alias} COPYONLY)
    set(QUELDA_PACKAGED_FILES ${QUELDA_PACKAGED_FILES} ${QUELDA_PACKAGED_DIR}/${alias} PARENT_SCOPE)
endfunction()

set(_fonts ${QUELDA_NODE_MODULES}/@expo-google-fonts)
quelda_package_file(${_fonts}/courier-prime/400Regular/CourierPrime_400Regular.ttf fonts/English/CourierPrime-Regular.ttf)
quelda_package_file(${_fonts}/courier-prime/700Bold/CourierPrime_700Bold.ttf fonts/English/CourierPrime-Bold.ttf)
quelda_package_file(${_fonts}/courier-prime/400Regular_Italic/CourierPrime_400Regular_Italic.ttf fonts/English/CourierPrime-Italic.ttf)
quelda_package_file(${_fonts}/courier-prime/700Bold_Italic/CourierPrime_700Bold_Italic.ttf fonts/English/CourierPrime-BoldItalic.ttf)
quelda_package_file(${_fonts}/rubik/400Regular/Rubik_400Regular.ttf fonts/Rubik/Rubik-Regular.ttf)
quelda_package_file(${_fonts}/rubik/700Bold/Rubik_700Bold.ttf fonts/Rubik/Rubik-Bold.ttf)
quelda_package_file(${_fonts}/rubik/400Regular_Italic/Rubik_400Regular_Italic.ttf fonts/Rubik/Rubik-Italic.ttf)
quelda_package_file(${_fonts}/rubik/700Bold_Italic/Rubik_700Bold_Italic.ttf fonts/Rubik/Rubik-BoldItalic.ttf)

# One family per Indian script, from Debian's Lohit fonts.
set(_lohit /usr/share/fonts/truetype)
quelda_package_file(${_lohit}/lohit-bengali/Lohit-Bengali.ttf fonts/Bengali/Lohit-Bengali.ttf)
quelda_package_file(${_lohit}/lohit-gujarati/Lohit-Gujarati.ttf fonts/Gujarati/Lohit-Gujarati.ttf)
quelda_package_file(${_lohit}/lohit-devanagari/Lohit-Devanagari.ttf fonts/Hindi/Lohit-Devanagari.ttf)
quelda_package_file(${_lohit}/lohit-kannada/Lohit-Kannada.ttf fonts/Kannada/Lohit-Kannada.ttf)
quelda_package_file(${_lohit}/lohit-malayalam/Lohit-Malayalam.ttf fonts/Malayalam/Lohit-Malayalam.ttf)
quelda_package_file(${_lohit}/lohit-oriya/Lohit-Odia.ttf fonts/Oriya/Lohit-Odia.ttf)
quelda_package_file(${_lohit}/lohit-punjabi/Lohit-Gurmukhi.ttf fonts/Punjabi/Lohit-Gurmukhi.ttf)
quelda_package_file(${_lohit}/lohit-tamil/Lohit-Tamil.ttf fonts/Tamil/Lohit-Tamil.ttf)
quelda_package_file(${_lohit}/lohit-telugu/Lohit-Telugu.ttf fonts/Telugu/Lohit-Telugu.ttf)

# Scripts run in the web view and the JavaScript engine.
quelda_package_file(${QUELDA_NODE_MODULES}/quill/dist/quill.js quill/quill.min.js)
quelda_package_file(${QUELDA_NODE_MODULES}/quill/dist/quill.snow.css quill/quill.snow.css)
quelda_package_file(${QUELDA_NODE_MODULES}/@indic-transliteration/sanscript/sanscript.js sanscript.js/sanscript.js)

# The curve script is a CommonJS build: evaluated bare, its "exports" is
# undefined and the engine stops. Wrapped, it leaves getBoxToBoxArrow global.
set(_curves ${QUELDA_NODE_MODULES}/curved-arrows)
if(NOT EXISTS ${_curves}/dist/curved-arrows.cjs.production.min.js)
    message(FATAL_ERROR "Packaged resource curved-arrows is missing; install the packages first.")
endif()
file(READ ${_curves}/dist/curved-arrows.cjs.production.min.js _curvesScript)
file(CONFIGURE OUTPUT ${QUELDA_PACKAGED_DIR}/arcwright-curved-arrows/getBoxToBoxArrow.js
    CONTENT "var exports = {};\n@_curvesScript@\nvar getBoxToBoxArrow = exports.getBoxToBoxArrow;\n"
    @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${_curves}/dist/curved-arrows.cjs.production.min.js)
list(APPEND QUELDA_PACKAGED_FILES ${QUELDA_PACKAGED_DIR}/arcwright-curved-arrows/getBoxToBoxArrow.js)
quelda_package_file(${_curves}/LICENSE arcwright-curved-arrows/LICENSE)

# Fonts are stored uncompressed: the font database then reads them where the program is
# mapped instead of holding a copy of each on the heap.
set(_packaged_fonts ${QUELDA_PACKAGED_FILES})
list(FILTER _packaged_fonts INCLUDE REGEX "/packaged/fonts/")
list(FILTER QUELDA_PACKAGED_FILES EXCLUDE REGEX "/packaged/fonts/")
qt_add_resources(queldalib quelda_packaged
    PREFIX /
    BASE ${QUELDA_PACKAGED_DIR}
    FILES ${QUELDA_PACKAGED_FILES})
qt_add_resources(queldalib quelda_packaged_fonts
    PREFIX /
    BASE ${QUELDA_PACKAGED_DIR}
    FILES ${_packaged_fonts}
    OPTIONS --no-compress)
