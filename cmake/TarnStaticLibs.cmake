# Two system libraries the program needs only for some of its work, the remote repository's
# CORBA client (omniORB) and the OpenGL extension loader (GLEW), are linked from their static
# archives where the system has them. Every shared object is loaded, mapped and relocated when
# the program starts, before its first window: these two are among the largest (about 13,000
# symbol relocations between them), and linked in they cost only the parts the program calls.
#
# The imported targets are made here, GLOBAL and before the folders that use them: their own
# pkg_check_modules calls (same prefixes) then find the targets already made and keep them.
# -DTARN_STATIC_LIBS=OFF links the shared libraries instead.
option(TARN_STATIC_LIBS "Link omniORB and GLEW from their static archives" ON)

# tarn_static_pkg(<prefix> <module> LIBS <name>...)
# PkgConfig::<prefix> for the module, with lib<name>.so replaced by lib<name>.a for each name
# given, when every one of those archives exists.
function(tarn_static_pkg prefix module)
  cmake_parse_arguments(TS "" "" "LIBS" ${ARGN})
  pkg_check_modules(${prefix} REQUIRED IMPORTED_TARGET GLOBAL ${module})
  get_target_property(_libs PkgConfig::${prefix} INTERFACE_LINK_LIBRARIES)
  set(_static)
  foreach(_name IN LISTS TS_LIBS)
    find_library(TARN_STATIC_${_name} NAMES lib${_name}.a HINTS ${${prefix}_LIBRARY_DIRS})
    if(NOT TARN_STATIC_${_name})
      message(STATUS "${module}: no lib${_name}.a, linked as a shared library")
      return()
    endif()
    list(APPEND _static ${TARN_STATIC_${_name}})
  endforeach()
  set(_out)
  foreach(_lib IN LISTS _libs)
    get_filename_component(_file ${_lib} NAME)
    set(_replaced FALSE)
    foreach(_name _archive IN ZIP_LISTS TS_LIBS _static)
      if(_file STREQUAL "lib${_name}.so")
        list(APPEND _out ${_archive})
        set(_replaced TRUE)
      endif()
    endforeach()
    if(NOT _replaced)
      list(APPEND _out ${_lib})
    endif()
  endforeach()
  set_property(TARGET PkgConfig::${prefix} PROPERTY INTERFACE_LINK_LIBRARIES ${_out})
endfunction()

if(TARN_STATIC_LIBS)
  # zep/ (the remote client) and src/janelas/ use these prefixes.
  tarn_static_pkg(TARN_OMNIORB omniORB4 LIBS omniORB4 omnithread)
  tarn_static_pkg(TARN_GLEW glew LIBS GLEW)
endif()
