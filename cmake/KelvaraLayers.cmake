# The ladder of libraries, checked by the compiler. Each library is compiled
# against an include root of its own, in the build folder, that holds the
# headers of its layer and of the layers below it. Every other project header
# is there too, as a stand-in that stops the build with the rule it breaks, and
# so are the SDL and OpenGL headers for the layers that may not use them. A
# library exports no include folder: what it may reach is its own root alone.

set(KELVARA_LAYER_ROOTS ${CMAKE_BINARY_DIR}/layers)
set(KELVARA_CORE_BASE_HEADERS Core.h CoreAccess.h LayerHooks.h AppBase.h AppContext.h)
set(KELVARA_LAYERS base platform render ui widgets core store app)

# Which layers a library of each layer may include, itself first.
set(KELVARA_REACH_base base)
set(KELVARA_REACH_platform platform base)
set(KELVARA_REACH_render render platform base)
set(KELVARA_REACH_ui ui render platform base)
set(KELVARA_REACH_widgets widgets ui render platform base)
set(KELVARA_REACH_core core ui render platform base)
set(KELVARA_REACH_store store)
set(KELVARA_REACH_app app widgets core store ui render platform base)

# The layers that include SDL and OpenGL themselves: the platform layer, the
# renderer, and the Core's life cycle, which starts SDL and the GL context.
set(KELVARA_SDL_LAYERS platform render core)

# kelvara_layer_headers(<out-var> <layer>): the headers of one layer, relative
# to the source root.
function(kelvara_layer_headers out layer)
  set(src ${PROJECT_SOURCE_DIR})
  set(patterns)
  if(layer STREQUAL base)
    foreach(dir framework framework/jobs framework/log)
      list(APPEND patterns ${src}/${dir}/*.h ${src}/${dir}/*.hpp ${src}/${dir}/*.inl)
    endforeach()
  elseif(layer STREQUAL platform)
    foreach(dir framework/platform framework/input framework/keys)
      list(APPEND patterns ${src}/${dir}/*.h ${src}/${dir}/*.hpp ${src}/${dir}/*.inl)
    endforeach()
  elseif(layer STREQUAL core)
    list(APPEND patterns ${src}/framework/core/*.h ${src}/framework/core/*.hpp
         ${src}/framework/core/*.inl)
  else()
    list(APPEND patterns ${src}/${layer}/*.h ${src}/${layer}/*.hpp ${src}/${layer}/*.inl)
  endif()
  file(GLOB found CONFIGURE_DEPENDS RELATIVE ${src} ${patterns})
  set(base_part)
  foreach(h IN LISTS KELVARA_CORE_BASE_HEADERS)
    list(APPEND base_part framework/core/${h})
  endforeach()
  if(layer STREQUAL base)
    list(APPEND found ${base_part})
  elseif(layer STREQUAL core)
    list(REMOVE_ITEM found ${base_part})
  endif()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The reason a library of <layer> may not include a header of <other>.
function(kelvara_layer_rule out layer other)
  if(layer STREQUAL store)
    set(rule "the store builds on SQLite and JSON alone")
  elseif(other STREQUAL app)
    set(rule "nothing includes the application")
  elseif(other STREQUAL store)
    set(rule "only the application uses the store")
  elseif(layer STREQUAL core AND other STREQUAL widgets)
    set(rule "vextra_core sits on vextra_ui, not on the widgets")
  else()
    set(rule "the libraries call only downward; a lower layer reaches an upper one through the hooks of framework/core/LayerHooks.h")
  endif()
  set(${out} "${rule}" PARENT_SCOPE)
endfunction()

# A stand-in header that stops the build, naming the header and the rule. A
# link of the layer's reach at that place is removed first, so that the
# source file behind it is never written.
function(kelvara_write_stop path header rule)
  get_filename_component(dir ${path} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  if(IS_SYMLINK ${path})
    file(REMOVE ${path})
  endif()
  set(text "#error \"${header} is out of reach here: ${rule}\"\n")
  if(EXISTS ${path})
    file(READ ${path} old)
    if(old STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE ${path} "${text}")
endfunction()

# A header of the layer's own reach, linked from the source tree so that an
# edit needs no new configure and the compiler names the real file.
function(kelvara_link_header root header)
  get_filename_component(dir ${root}/${header} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  if(IS_SYMLINK ${root}/${header})
    return()
  endif()
  file(REMOVE ${root}/${header})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${header} ${root}/${header} SYMBOLIC)
endfunction()

# Writes the include root of every layer.
function(kelvara_write_layer_roots)
  foreach(layer IN LISTS KELVARA_LAYERS)
    kelvara_layer_headers(headers_${layer} ${layer})
  endforeach()
  file(GLOB sdl_headers RELATIVE /usr/include /usr/include/SDL2/*.h)
  file(GLOB gl_headers RELATIVE /usr/include /usr/include/GL/*.h /usr/include/GLES/*.h
       /usr/include/GLES2/*.h /usr/include/GLES3/*.h /usr/include/EGL/*.h)
  foreach(layer IN LISTS KELVARA_LAYERS)
    set(root ${KELVARA_LAYER_ROOTS}/${layer})
    if(layer STREQUAL store)
      set(sdl_rule "the store uses no SDL or OpenGL")
    else()
      set(sdl_rule "only the platform layer and the renderer use SDL and OpenGL; draw through Rend and TTF")
    endif()
    set(wanted)
    foreach(other IN LISTS KELVARA_LAYERS)
      kelvara_layer_rule(rule ${layer} ${other})
      foreach(header IN LISTS headers_${other})
        if(NOT other IN_LIST KELVARA_REACH_${layer})
          kelvara_write_stop(${root}/${header} ${header} "${rule}")
        elseif(header STREQUAL "render/GLLoader.h" AND NOT layer IN_LIST KELVARA_SDL_LAYERS)
          # The renderer's OpenGL entry points are OpenGL too.
          kelvara_write_stop(${root}/${header} ${header} "${sdl_rule}")
        else()
          kelvara_link_header(${root} ${header})
        endif()
        list(APPEND wanted ${header})
      endforeach()
    endforeach()
    if(NOT layer IN_LIST KELVARA_SDL_LAYERS)
      set(rule "${sdl_rule}")
      foreach(header IN LISTS sdl_headers)
        # <SDL2/SDL.h> and <SDL.h> alike.
        get_filename_component(name ${header} NAME)
        foreach(path ${header} ${name})
          kelvara_write_stop(${root}/${path} "<${path}>" "${rule}")
          list(APPEND wanted ${path})
        endforeach()
      endforeach()
      foreach(header IN LISTS gl_headers)
        kelvara_write_stop(${root}/${header} "<${header}>" "${rule}")
        list(APPEND wanted ${header})
      endforeach()
    endif()
    # Headers removed from the source tree leave no stale entry behind.
    file(GLOB_RECURSE present RELATIVE ${root} LIST_DIRECTORIES false ${root}/*)
    foreach(path IN LISTS present)
      if(NOT path IN_LIST wanted)
        file(REMOVE ${root}/${path})
      endif()
    endforeach()
  endforeach()
endfunction()

# kelvara_library_target(<target> <layer>): a library of the ladder, compiled
# against its layer's include root, with the project's warnings.
function(kelvara_library_target target layer)
  target_include_directories(${target} PRIVATE ${KELVARA_LAYER_ROOTS}/${layer})
  target_link_libraries(${target} PRIVATE kelvara_warnings)
  kelvara_unity_build(${target})
endfunction()
