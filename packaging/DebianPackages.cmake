# Debian packages of the install tree, one per install component, made by
# CPack (`make package` runs packaging/build-debs.sh). Included at the end of
# the top-level directory, once every install rule is known, in trees
# configured for packages (VKB_DEBIAN_PACKAGES, see packaging/CMakeLists.txt).

# The packages, by install component. The library package is named after
# the SONAME, so that a new major version installs beside the old one.
get_target_property(VKB_SOVERSION vkbcore SOVERSION)
set(VKB_RUNTIME_PACKAGE libvkbcore${VKB_SOVERSION})
set(VKB_DEB_COMPONENTS runtime development korbu viewer python)
set(VKB_DEB_PACKAGE_runtime ${VKB_RUNTIME_PACKAGE})
set(VKB_DEB_PACKAGE_development libvkbcore-dev)
set(VKB_DEB_PACKAGE_korbu korbu)
set(VKB_DEB_PACKAGE_viewer vkbcore-viewer)
set(VKB_DEB_PACKAGE_python python3-vkbcore)

# A file installed without a component, or with one that no package takes,
# would be silently left out of every package.
get_cmake_property(VKB_INSTALLED_COMPONENTS COMPONENTS)
foreach(component IN LISTS VKB_INSTALLED_COMPONENTS)
  if(NOT component IN_LIST VKB_DEB_COMPONENTS)
    message(FATAL_ERROR "Install rules of component '${component}' belong to no Debian package: "
      "give each install() one of the components of ${CMAKE_CURRENT_LIST_FILE} (${VKB_DEB_COMPONENTS}).")
  endif()
endforeach()
# A package is made for each component that has something to install.
set(VKB_PACKAGED_COMPONENTS "")
foreach(component IN LISTS VKB_DEB_COMPONENTS)
  if(component IN_LIST VKB_INSTALLED_COMPONENTS)
    list(APPEND VKB_PACKAGED_COMPONENTS ${component})
  endif()
endforeach()

# The package version, and who made it, come from the latest entry of the
# Debian changelog, as dpkg-buildpackage takes them: a new upstream version
# needs a new entry there.
set(VKB_DEB_DIR ${CMAKE_CURRENT_LIST_DIR}/debian)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VKB_DEB_DIR}/changelog)
file(READ ${VKB_DEB_DIR}/changelog VKB_CHANGELOG)
if(NOT VKB_CHANGELOG MATCHES "^([a-z0-9.+-]+) \\(([0-9][A-Za-z0-9.+~]*)-([A-Za-z0-9.+~]+)\\)")
  message(FATAL_ERROR "${VKB_DEB_DIR}/changelog: the first line gives no 'source (upstream-revision)'")
endif()
set(VKB_DEB_SOURCE ${CMAKE_MATCH_1})
set(VKB_DEB_UPSTREAM_VERSION ${CMAKE_MATCH_2})
set(VKB_DEB_REVISION ${CMAKE_MATCH_3})
if(NOT VKB_DEB_UPSTREAM_VERSION STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "${VKB_DEB_DIR}/changelog: its latest entry is for ${VKB_DEB_UPSTREAM_VERSION}, "
    "the project is ${PROJECT_VERSION}: add an entry for the new version.")
endif()
if(NOT VKB_CHANGELOG MATCHES "\n -- ([^\n]+ <[^>\n]+>)  ")
  message(FATAL_ERROR "${VKB_DEB_DIR}/changelog: the latest entry has no ' -- Name <address>  date' line")
endif()
set(VKB_DEB_MAINTAINER ${CMAKE_MATCH_1})

# Every package holds the copyright file and the changelog, compressed as
# Debian wants it (gzip -9n: no name or time stamp, so the same bytes each
# build).
set(VKB_DEB_BINARY_DIR ${PROJECT_BINARY_DIR}/packaging/debian)
file(MAKE_DIRECTORY ${VKB_DEB_BINARY_DIR})
execute_process(COMMAND gzip -9n -c ${VKB_DEB_DIR}/changelog
  OUTPUT_FILE ${VKB_DEB_BINARY_DIR}/changelog.Debian.gz
  RESULT_VARIABLE gzip_result)
if(NOT gzip_result EQUAL 0)
  message(FATAL_ERROR "gzip failed on ${VKB_DEB_DIR}/changelog")
endif()
# The Dask example goes with the Python package, as Debian ships examples.
if(python IN_LIST VKB_PACKAGED_COMPONENTS)
  install(FILES ${PROJECT_SOURCE_DIR}/examples/dask_catalogue.py
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${VKB_DEB_PACKAGE_python}/examples
    COMPONENT python)
endif()
foreach(component IN LISTS VKB_PACKAGED_COMPONENTS)
  install(FILES ${VKB_DEB_DIR}/copyright ${VKB_DEB_BINARY_DIR}/changelog.Debian.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${VKB_DEB_PACKAGE_${component}}
    COMPONENT ${component})
endforeach()

# The library's shlibs file tells dpkg-shlibdeps which package provides
# libvkbcore.so.4, for the packages of other programs and for korbu here.
# The library's interface only grows within a major version, so any version
# from this one on will do.
set(VKB_SHLIBS_MIN_VERSION ${VKB_DEB_UPSTREAM_VERSION})
# dpkg-shlibdeps reads the shlibs file of a package being built from the
# DEBIAN folder above the library it found. The package tree CPack stages
# has none, so the built library is shown to it in a small tree of its own.
set(VKB_SHLIBS_ROOT ${VKB_DEB_BINARY_DIR}/shlibs-root)
configure_file(${VKB_DEB_DIR}/shlibs.in ${VKB_SHLIBS_ROOT}/DEBIAN/shlibs @ONLY)
set(VKB_SHLIBS_LIBDIR ${VKB_SHLIBS_ROOT}${CMAKE_INSTALL_FULL_LIBDIR})
file(MAKE_DIRECTORY ${VKB_SHLIBS_LIBDIR})
file(CREATE_LINK ${CMAKE_LIBRARY_OUTPUT_DIRECTORY}/libvkbcore.so.${VKB_SOVERSION}
  ${VKB_SHLIBS_LIBDIR}/libvkbcore.so.${VKB_SOVERSION} SYMBOLIC)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${VKB_DEB_SOURCE})
set(CPACK_PACKAGE_VERSION ${VKB_DEB_UPSTREAM_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${VKB_DEB_REVISION})
set(CPACK_DEBIAN_PACKAGE_SOURCE ${VKB_DEB_SOURCE})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VKB_DEB_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${VKB_PACKAGED_COMPONENTS})
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${VKB_SHLIBS_LIBDIR})
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
# What debhelper would do to the staged files: compressed manual pages,
# Debian's file modes.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian_staging.cmake)

foreach(component IN LISTS VKB_DEB_COMPONENTS)
  string(TOUPPER ${component} C)
  set(CPACK_DEBIAN_${C}_PACKAGE_NAME ${VKB_DEB_PACKAGE_${component}})
endforeach()

set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
# zlib and Brotli's decoder are opened when a compressed payload first needs
# them (dlopen), out of dpkg-shlibdeps' sight; the versions are those it
# gave when the library was linked with them.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS "zlib1g (>= 1:1.1.4), libbrotli1 (>= 0.6.0)")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${VKB_SHLIBS_ROOT}/DEBIAN/shlibs ${VKB_DEB_DIR}/triggers)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION [=[library that turns the Exif metadata of photographs into text
vkbcore reads the Exif metadata of JPEG and TIFF files, of HEIF/HEIC, AVIF,
PNG, WebP and JPEG XL files and of raw camera files, and turns it into text:
every directory entry with its display name, its value as a photographer
reads it and its raw tag, type, count and bytes. From the same file it hands
out the embedded thumbnail and writes CSV, HTML and office-HTML reports.

This package holds the shared library and its English and Japanese language
modules.]=])

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS runtime)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION [=[development files of the vkbcore Exif library
vkbcore reads the Exif metadata of photographs and turns it into text.

This package holds the C header vkbcore.h, the libvkbcore.so link, a CMake
package (find_package(vkbcore)) and a pkg-config file (vkbcore.pc).]=])

set(CPACK_DEBIAN_KORBU_PACKAGE_SECTION graphics)
# libtiff and libpng, which turn TIFF thumbnails into PNG for the pages, are
# opened when first needed, as the library opens its decoders.
set(CPACK_DEBIAN_KORBU_PACKAGE_DEPENDS "libtiff6 (>= 4.5.0~rc1), libpng16-16 (>= 1.6.2-1)")
set(CPACK_DEBIAN_KORBU_DESCRIPTION [=[list the Exif metadata of photographs on the command line
korbu lists the Exif metadata of JPEG, TIFF, HEIF, PNG, WebP and raw files as
a table, as stored, as JSON Lines or as one row per file, and writes their
thumbnails and CSV and HTML reports, for one file or thousands in one run.]=])

# The viewer opens the library at run time by its development name,
# libvkbcore.so, or by its soname where only the run-time package is
# installed. Qt's image plugins show TIFF thumbnails; the dialogs take their
# font from IPAGothic.
set(CPACK_DEBIAN_VIEWER_PACKAGE_SECTION graphics)
set(CPACK_COMPONENT_VIEWER_DEPENDS runtime)
set(CPACK_DEBIAN_VIEWER_PACKAGE_RECOMMENDS "qt6-image-formats-plugins, fonts-ipafont-gothic")
set(CPACK_DEBIAN_VIEWER_DESCRIPTION [=[Qt test viewer of the vkbcore Exif library
TestKorbu32 opens a photograph, lists its Exif entries, shows the embedded
thumbnail and saves the CSV and HTML reports, through the calls of the
vkbcore library.]=])

set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SHLIBDEPS OFF)
# The Python the package is made and tested for (requires-python in
# python/pyproject.toml).
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "python3 (>= 3.11)")
# vkbcore.dask, the one module that needs more than the standard library,
# and the example that runs it on a cluster.
set(CPACK_DEBIAN_PYTHON_PACKAGE_SUGGESTS "python3-dask, python3-distributed, python3-pandas")
set(CPACK_COMPONENT_PYTHON_DEPENDS runtime)
set(CPACK_DEBIAN_PYTHON_DESCRIPTION [=[Python 3 interface of the vkbcore Exif library
The vkbcore module reads the Exif metadata of photographs through the
vkbcore library (over ctypes) and hands out names, value texts and raw
values.]=])

include(CPack)
