# Makes a module's export table (C++ source) and version script from its .def file.
#
# A .def line under EXPORTS is "name" or "name=internal". A decorated name such as
# "_OEMStartDoc@8" without "=internal" binds to the undecorated function "OEMStartDoc".
# Names that are plain identifiers are also exported as ELF symbols; the others live only in
# the table.
file(STRINGS ${DEF} lines)
set(in_exports FALSE)
set(decls "")
set(rows "")
set(globals "")
set(count 0)
foreach(line IN LISTS lines)
    string(REGEX REPLACE ";.*$" "" line "${line}")
    string(STRIP "${line}" line)
    if(line STREQUAL "")
        continue()
    endif()
    if(line MATCHES "^(LIBRARY|NAME|DESCRIPTION)( |$)")
        continue()
    endif()
    if(line STREQUAL "EXPORTS")
        set(in_exports TRUE)
        continue()
    endif()
    if(NOT in_exports)
        message(FATAL_ERROR "${DEF}: unexpected line '${line}'")
    endif()
    string(REGEX REPLACE "[ \t]+@[0-9]+.*$" "" line "${line}")
    if(line MATCHES "^([^=]+)=(.+)$")
        set(ext "${CMAKE_MATCH_1}")
        set(int "${CMAKE_MATCH_2}")
    else()
        set(ext "${line}")
        string(REGEX REPLACE "^_([A-Za-z_][A-Za-z0-9_]*)@[0-9]+$" "\\1" int "${line}")
    endif()
    if(NOT int MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
        message(FATAL_ERROR "${DEF}: cannot bind '${line}' to a function")
    endif()
    if(NOT decls MATCHES "void ${int}\\(void\\);")
        string(APPEND decls "extern \"C\" void ${int}(void);\n")
    endif()
    string(APPEND rows "    {\"${ext}\", reinterpret_cast<FARPROC>(&${int})},\n")
    if(ext MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
        string(APPEND globals "        ${ext};\n")
    endif()
    math(EXPR count "${count} + 1")
endforeach()
if(count EQUAL 0)
    set(rows "    {nullptr, nullptr},\n")
endif()
if(NOT decls MATCHES "void ${ENTRY}\\(void\\);")
    string(APPEND decls "extern \"C\" void ${ENTRY}(void);\n")
endif()

file(WRITE ${OUT_CPP}.tmp
"// Generated from ${DEF}; do not edit.
#include \"platform/kernel/plat_moduleabi.h\"

${decls}
static const KTQ_EXPORT gaExports[] = {
${rows}};

extern \"C\" __attribute__((visibility(\"default\"))) const KTQ_EXPORTTABLE KTQ_ExportTable = {
    KTQ_EXPORTTABLE_MAGIC, ${count}, reinterpret_cast<PKTQ_ENTRYPROC>(&${ENTRY}), gaExports};
")
if(RESOURCES)
    string(APPEND globals "        KTQ_ResourceTable;\n")
endif()
file(WRITE ${OUT_MAP}.tmp "{\n    global:\n${globals}        KTQ_ExportTable;\n    local: *;\n};\n")
foreach(f ${OUT_CPP} ${OUT_MAP})
    execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${f}.tmp ${f})
    file(REMOVE ${f}.tmp)
endforeach()
