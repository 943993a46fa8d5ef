# Helpers shared by the folder CMakeLists files.

# kelvara_glob_sources(<out-var> <dir>...): the .cpp files directly in each
# folder, so a new class only needs its two files.
function(kelvara_glob_sources out)
  set(result)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${dir}/*.cpp")
    list(APPEND result ${found})
  endforeach()
  list(SORT result)
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# kelvara_project_target(<target>): project include root and warnings.
function(kelvara_project_target target)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE kelvara_warnings)
endfunction()

# kelvara_keep_gl_driver_loaded(<target>): in sanitizer builds, links the
# dlclose override that keeps the GL driver mapped until exit, so that the
# leak checker can still name (and the suppressions match) the driver's own
# leftover allocations. The program's dlclose wins over libc's for every
# library, SDL's unloading of the driver included.
function(kelvara_keep_gl_driver_loaded target)
  if(KELVARA_SANITIZE)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/KeepLibrariesLoaded.c)
    target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
    target_link_options(${target} PRIVATE -Wl,--export-dynamic-symbol=dlclose)
  endif()
endfunction()
