cmake_minimum_required(VERSION 3.25)
# Fails when game code includes a third-party header or a platform service's own header.
# Run as: cmake -DSOURCE_DIR=<tree> -P scripts/check-boundary.cmake
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

set(game_folders core minigames menus ads analytics scene_utils app)

# The C++ standard library (and the C headers it carries over), the operating system's own POSIX
# headers, and the scene data's JSON type.
set(allowed_system
  algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv chrono cinttypes
  climits clocale cmath codecvt compare complex concepts condition_variable coroutine csetjmp csignal cstdarg
  cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype deque exception execution expected
  filesystem format forward_list fstream functional future initializer_list iomanip ios iosfwd iostream istream
  iterator latch limits list locale map memory memory_resource mutex new numbers numeric optional ostream queue
  random ranges ratio regex scoped_allocator semaphore set shared_mutex source_location span sstream stack
  stdexcept stop_token streambuf string string_view syncstream system_error thread tuple type_traits typeindex
  typeinfo unordered_map unordered_set utility valarray variant vector version
  unistd.h fcntl.h signal.h poll.h sys/types.h sys/stat.h sys/wait.h sys/file.h sys/time.h
  nlohmann/json.hpp nlohmann/json_fwd.hpp)

set(own_prefixes "core/" "minigames/" "menus/" "ads/" "analytics/" "scene_utils/" "app/" "platform/")

set(faults "")
foreach(folder ${game_folders})
  file(GLOB_RECURSE files ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(f ${files})
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include")
    file(RELATIVE_PATH rel ${SOURCE_DIR} ${f})
    foreach(line ${lines})
      if(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
        set(h ${CMAKE_MATCH_1})
        if(NOT h IN_LIST allowed_system)
          list(APPEND faults "${rel}: <${h}> is not part of the C++ standard library")
        endif()
      elseif(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
        set(h ${CMAKE_MATCH_1})
        set(own FALSE)
        foreach(p ${own_prefixes})
          string(FIND "${h}" "${p}" at)
          if(at EQUAL 0)
            set(own TRUE)
          endif()
        endforeach()
        if(NOT own)
          list(APPEND faults "${rel}: \"${h}\" is not one of the game's or the platform's headers")
        elseif(h MATCHES "^platform/[^/]+/[A-Za-z0-9]+System\\.h$" AND NOT h STREQUAL "platform/engine/EngineSystem.h")
          list(APPEND faults "${rel}: \"${h}\" is a platform service's own header (use its facade)")
        elseif(h STREQUAL "platform/physics/BulletConvert.h")
          list(APPEND faults "${rel}: \"${h}\" converts to and from Bullet, inside the physics module only")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Game code crosses the platform boundary:\n  ${text}")
endif()
message(STATUS "Game code keeps to the platform boundary")
