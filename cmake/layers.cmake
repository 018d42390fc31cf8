# Each layer of the program is a target of its own whose sources see only the
# folders of the layers it is allowed to use: a private include root that
# holds a link to each of those folders and nothing else. An #include of a
# folder above the layer then fails to compile, so the layering is checked by
# every build.
#
# Every layer also sees shared/: what the library's layers and its programs
# use in common but the library does not install (the thread pool, the
# pieces of the public calls only the programs use).
#
#   ferrokin_layer(<target> <OBJECT|STATIC> FOLDERS <own folders> [SEES <folders below>]
#                  [LINKS <targets>])
function(ferrokin_layer target kind)
  cmake_parse_arguments(PARSE_ARGV 2 layer "" "" "FOLDERS;SEES;LINKS")
  set(sources)
  foreach(folder IN LISTS layer_FOLDERS)
    file(GLOB folder_sources CONFIGURE_DEPENDS ${FERROKIN_SOURCE_ROOT}/${folder}/*.cpp)
    list(APPEND sources ${folder_sources})
  endforeach()
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  add_library(${target} ${kind} ${sources})

  set(root ${CMAKE_BINARY_DIR}/layers/${target})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root})
  foreach(folder IN LISTS layer_FOLDERS layer_SEES ITEMS shared)
    file(CREATE_LINK ${FERROKIN_SOURCE_ROOT}/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PRIVATE ${root})
  target_link_libraries(${target} PUBLIC ferrokin_headers ${layer_LINKS})
  set_property(TARGET ${target} PROPERTY FERROKIN_LAYER_ROOT ${root})
  set_property(TARGET ${target} PROPERTY FERROKIN_LAYER_FOLDERS ${layer_FOLDERS})
endfunction()
