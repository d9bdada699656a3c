# ktq_add_module(<name> DEF <file.def> ENTRY <entry symbol> [RESOURCES] SOURCES ... LIBS ...)
#
# Builds a module as an ELF shared object named <name>.DLL. Only the names its .def lists are
# visible: a version script made from the .def hides everything else, and an export table made
# from the .def (decorated names included) is what the platform's GetProcAddress reads.
# RESOURCES: one of the sources defines the module's resource table (KTQ_ResourceTable), which
# stays visible for the platform's resource functions.
set(KTQ_MKEXPORTS ${CMAKE_CURRENT_LIST_DIR}/mkexports.cmake)

function(ktq_add_module name)
    cmake_parse_arguments(M "RESOURCES" "DEF;ENTRY" "SOURCES;LIBS" ${ARGN})
    get_filename_component(def ${M_DEF} ABSOLUTE)
    set(gen_cpp ${CMAKE_CURRENT_BINARY_DIR}/${name}_exports.cpp)
    set(gen_map ${CMAKE_CURRENT_BINARY_DIR}/${name}.map)
    add_custom_command(
        OUTPUT ${gen_cpp} ${gen_map}
        COMMAND ${CMAKE_COMMAND} -DDEF=${def} -DENTRY=${M_ENTRY} -DRESOURCES=${M_RESOURCES}
                -DOUT_CPP=${gen_cpp} -DOUT_MAP=${gen_map} -P ${KTQ_MKEXPORTS}
        DEPENDS ${def} ${KTQ_MKEXPORTS}
        COMMENT "Export table of ${name}")
    add_library(${name} SHARED ${M_SOURCES} ${gen_cpp})
    target_link_libraries(${name} PRIVATE ${M_LIBS} ktqplatform)
    set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".DLL" OUTPUT_NAME ${name}
        LINK_DEPENDS ${gen_map}
        BUILD_RPATH "$ORIGIN;$<TARGET_FILE_DIR:ktqplatform>" INSTALL_RPATH "$ORIGIN")
    target_link_options(${name} PRIVATE -Wl,--version-script=${gen_map} -Wl,--no-undefined)
endfunction()
