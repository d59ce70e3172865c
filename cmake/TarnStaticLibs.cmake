# System libraries the program needs only for some of its work are linked from their static
# archives where the system has them: the remote repository's CORBA client (omniORB), the OpenGL
# extension loader (GLEW), the FFT (FFTW), the GLU and GLUT helpers of the 3D views, and the image
# codecs of the image library (libtiff with its own codecs, libjpeg, libexif). Every shared object
# is loaded, mapped and relocated when the program starts, before its first window, and each
# costs pages touched and symbols looked up whether or not the session uses it; linked in, they
# cost only the parts the program calls. Libraries that GTK loads anyway (zlib, libpng, libjpeg,
# liblzma, libzstd, X11) and the OpenGL dispatch libraries, which have no archive, stay shared.
#
# The imported targets are made here, GLOBAL and before the folders that use them: their own
# pkg_check_modules calls (same prefixes) then find the targets already made and keep them.
# -DTARN_STATIC_LIBS=OFF links the shared libraries instead.
option(TARN_STATIC_LIBS "Link omniORB, GLEW, FFTW, GLU, GLUT and the image codecs from their static archives" ON)

# tarn_static_pkg(<prefix> <module>... LIBS <name>... [SHARED <name>...])
# PkgConfig::<prefix> for the modules, with lib<name>.so replaced by lib<name>.a for each name
# given, when every one of those archives exists. A replaced library brings the libraries it
# needs itself (pkg-config's static link line, in its order): those named are taken from their
# archives too, the others stay shared. SHARED names shared libraries an archive needs that the
# module's pkg-config file leaves out.
function(tarn_static_pkg prefix)
  cmake_parse_arguments(TS "" "" "LIBS;SHARED" ${ARGN})
  set(_modules ${TS_UNPARSED_ARGUMENTS})
  pkg_check_modules(${prefix} REQUIRED IMPORTED_TARGET GLOBAL ${_modules})
  set(_static)
  foreach(_name IN LISTS TS_LIBS)
    find_library(TARN_STATIC_${_name} NAMES lib${_name}.a HINTS ${${prefix}_STATIC_LIBRARY_DIRS} ${${prefix}_LIBRARY_DIRS})
    if(NOT TARN_STATIC_${_name})
      message(STATUS "${_modules}: no lib${_name}.a, linked as shared libraries")
      return()
    endif()
    list(APPEND _static ${TARN_STATIC_${_name}})
  endforeach()
  # The static link line names each library (-l<name>) in the order an archive needs them.
  set(_out)
  foreach(_lib IN LISTS ${prefix}_STATIC_LIBRARIES)
    set(_item ${_lib})
    foreach(_name _archive IN ZIP_LISTS TS_LIBS _static)
      if(_lib STREQUAL _name)
        set(_item ${_archive})
      endif()
    endforeach()
    list(APPEND _out ${_item})
  endforeach()
  list(APPEND _out ${TS_SHARED})
  # Options of the static line such as -pthread.
  foreach(_flag IN LISTS ${prefix}_STATIC_LDFLAGS_OTHER)
    if(_flag STREQUAL "-pthread")
      list(APPEND _out Threads::Threads)
    endif()
  endforeach()
  set_property(TARGET PkgConfig::${prefix} PROPERTY INTERFACE_LINK_LIBRARIES ${_out})
endfunction()

if(TARN_STATIC_LIBS)
  # zep/ (the remote client) and src/janelas/ use these prefixes.
  tarn_static_pkg(TARN_OMNIORB omniORB4 LIBS omniORB4 omnithread)
  tarn_static_pkg(TARN_GLEW glew LIBS GLEW GLU)
  # src/atributos/: the Hilbert transform.
  tarn_static_pkg(TARN_FFTW fftw3 LIBS fftw3)
  # scn/ and src/: spheres, bitmap texts and pick matrices of the 3D views. GLUT's video-mode
  # extension (its game mode) comes from its archive too; X11, Xrandr, XInput and Xext (which the
  # archives need and the pkg-config files do not name) and GL stay shared.
  tarn_static_pkg(SCN_GL gl glu glut LIBS GLU glut Xxf86vm SHARED Xi Xext)
  tarn_static_pkg(TARN_GL gl glu glut LIBS GLU glut Xxf86vm SHARED Xi Xext)
  # pic/: TIFF with the codecs of its own that nothing else loads, and the EXIF tags of JPEG.
  tarn_static_pkg(PIC_TIFF libtiff-4 LIBS tiff webp Lerc jbig deflate)
  tarn_static_pkg(PIC_PNG_JPEG libpng libjpeg libexif LIBS exif)
endif()
