# The boundary between the game and the platform's libraries.
#
# Game code (core/, minigames/, menus/, ads/, analytics/, scene_utils/ and app/) reaches the
# platform through its headers only. Two guards hold that line:
#  - at compile time, the game's targets see a folder of stand-in headers ahead of the system ones:
#    each stand-in for a third-party library header stops the build with a message;
#  - the boundary test (scripts/check-boundary.cmake, run by CTest) reads every #include of the
#    game's sources and fails on a header that is neither the C++ standard library, the JSON
#    type of the scene data, nor one of the game's or the platform's own public headers. A
#    platform service's own header (platform/<module>/<Name>System.h) is not public: game code
#    uses the facades beside it (Input, NavMesh, Physics, Sdks, Ui...).

set(BF_BOUNDARY_DIR ${CMAKE_BINARY_DIR}/boundary)
set(BF_BOUNDARY_HEADERS
  SDL2/SDL.h SDL2/SDL_mixer.h SDL2/SDL_opengl.h SDL.h SDL_mixer.h
  sqlite3.h
  imgui/imgui.h imgui.h imgui_impl_sdl2.h imgui_impl_opengl3.h imgui/backends/imgui_impl_sdl2.h imgui/backends/imgui_impl_opengl3.h
  epoxy/gl.h GL/gl.h GL/glext.h
  recastnavigation/Recast.h recastnavigation/DetourNavMesh.h recastnavigation/DetourNavMeshQuery.h
  recastnavigation/DetourNavMeshBuilder.h recastnavigation/DetourCrowd.h
  Recast.h DetourNavMesh.h DetourNavMeshQuery.h DetourNavMeshBuilder.h DetourCrowd.h
  bullet/btBulletDynamicsCommon.h bullet/btBulletCollisionCommon.h btBulletDynamicsCommon.h btBulletCollisionCommon.h
  stb/stb_image_write.h stb_image_write.h stb/stb_truetype.h)
foreach(h ${BF_BOUNDARY_HEADERS})
  set(file ${BF_BOUNDARY_DIR}/${h})
  set(text "#error \"<${h}> is a platform library: game code reaches it through the platform's headers\"\n")
  if(EXISTS ${file})
    file(READ ${file} old)
  else()
    set(old "")
  endif()
  if(NOT old STREQUAL text)
    file(WRITE ${file} "${text}")
  endif()
endforeach()

# Puts the stand-in headers ahead of the system ones for a game target.
function(bf_game_boundary target)
  target_include_directories(${target} BEFORE PRIVATE ${BF_BOUNDARY_DIR})
endfunction()
