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

# kelvara_unity_build(<target>): with KELVARA_UNITY_BUILD, a target of more
# than one C++ source compiles them all merged into one file, so that the
# headers they share are parsed and their inline code compiled once per
# target instead of once per source. Parsing is most of a library's compile
# time, at -O3 too: merged eight at a time (CMake's default) the libraries
# took half as long again as merged whole. Only sources of one target are
# merged, so each still sees its own include root alone.
function(kelvara_unity_build target)
  if(NOT KELVARA_UNITY_BUILD)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH sources count)
  if(count GREATER 1)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
  endif()
endfunction()

# kelvara_project_target(<target>): project include root and warnings.
function(kelvara_project_target target)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE kelvara_warnings)
  kelvara_unity_build(${target})
endfunction()

# kelvara_keep_gl_driver_loaded(<target>): in sanitizer builds, links the
# dlclose override that keeps the GL driver mapped until exit, so that the
# leak checker can still name (and the suppressions match) the driver's own
# leftover allocations. The program's dlclose wins over libc's for every
# library, SDL's unloading of the driver included.
function(kelvara_keep_gl_driver_loaded target)
  if(KELVARA_SANITIZE)
    set(source ${PROJECT_SOURCE_DIR}/tests/support/KeepLibrariesLoaded.c)
    target_sources(${target} PRIVATE ${source})
    # C, so none of the C++ precompiled headers apply to it, nor is it merged.
    set_source_files_properties(${source} TARGET_DIRECTORY ${target}
                                PROPERTIES SKIP_PRECOMPILE_HEADERS ON SKIP_UNITY_BUILD_INCLUSION ON)
    target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
    target_link_options(${target} PRIVATE -Wl,--export-dynamic-symbol=dlclose)
  endif()
endfunction()

# kelvara_precompile(<target>): the heavy headers most of a library's files
# include (nlohmann/json through the window headers, and the standard
# library), parsed once per library instead of once per file. Only the
# standard library and JSON: a precompiled header is included into every
# file of the target, so it must not make a layer see what it may not use.
#
# Only in unoptimised builds: g++ 12 reports its optimiser's warnings inside
# the standard library's headers when they come from a precompiled header
# (-Wstringop-overflow on "text" + std::string), which it keeps quiet for the
# same headers included as usual.
#
# KELVARA_PRECOMPILE_HEADERS=OFF turns them off for a build that compiles
# too few files to win back the precompiling (scripts/test.sh's build of the
# job system's tests under ThreadSanitizer).
option(KELVARA_PRECOMPILE_HEADERS "Precompile the heavy headers in unoptimised builds" ON)
if(CMAKE_BUILD_TYPE STREQUAL "Debug" AND KELVARA_PRECOMPILE_HEADERS)
  set(KELVARA_PRECOMPILE ON)
else()
  set(KELVARA_PRECOMPILE OFF)
endif()
function(kelvara_precompile target)
  if(NOT KELVARA_PRECOMPILE)
    return()
  endif()
  target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/JsonInstances.h
                            <algorithm> <cmath> <cstdint> <functional> <memory> <string> <vector>)
endfunction()

# The JSON code that the precompiled headers declare compiled elsewhere;
# linked by the libraries that use JSON, so every program has it.
function(kelvara_add_json_instances)
  add_library(kelvara_json_instances STATIC ${PROJECT_SOURCE_DIR}/cmake/pch/JsonInstances.cpp)
  target_include_directories(kelvara_json_instances PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(kelvara_json_instances PUBLIC nlohmann_json::nlohmann_json
                        PRIVATE kelvara_warnings)
endfunction()
