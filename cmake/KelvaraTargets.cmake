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
