# vak_add_module(<name> PACKAGE <dotted.package> SOURCES <files...> [LIBS <targets...>])
#
# Adds the extension module <dotted.package>.<name> as target <name>. Every
# module links the shared support library `vakcore`, which sits in the `vak`
# package folder; the module finds it through an $ORIGIN-relative rpath. Every
# module also gets the object of src/shared/module_primer.cpp, which readies
# the loading thread for running out of memory (shared/thread_primer.h).
function(vak_add_module name)
  cmake_parse_arguments(ARG "" "PACKAGE" "SOURCES;LIBS" ${ARGN})
  string(REPLACE "." "/" pkg_path "${ARG_PACKAGE}")
  string(REPLACE "." ";" pkg_parts "${ARG_PACKAGE}")
  list(LENGTH pkg_parts depth)
  set(rpath "$ORIGIN")
  math(EXPR ups "${depth} - 1")
  foreach(_i RANGE 1 ${ups})
    if(ups GREATER 0)
      string(APPEND rpath "/..")
    endif()
  endforeach()

  pybind11_add_module(${name} MODULE ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE vakcore vak_module_primer ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES
    OUTPUT_NAME "${name}"
    LIBRARY_OUTPUT_DIRECTORY "${VAK_PKG_DIR}/${pkg_path}"
    BUILD_RPATH "${rpath}"
    INSTALL_RPATH "${rpath}")
  install(TARGETS ${name} LIBRARY DESTINATION "${pkg_path}")
endfunction()
