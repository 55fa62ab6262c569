# The web build's libraries, included by the top-level CMakeLists under the web compiler.
# SDL2, Bullet's collision part and Recast/Detour come built for WebAssembly from
# scripts/web-deps.sh (HS_WEB_DEPS, its install prefix); glm, nlohmann-json and stb are the
# system's header-only packages, seen through a folder of links so that no other system
# header reaches the web compiler. GL is the browser's WebGL 2 (GLES 3 headers).
set(HS_WEB_DEPS "" CACHE PATH "install prefix printed by scripts/web-deps.sh")
if(NOT EXISTS "${HS_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "HS_WEB_DEPS must name the folder scripts/web-deps.sh printed")
endif()

set(hs_web_include ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${hs_web_include}/stb)
file(CREATE_LINK /usr/include/glm ${hs_web_include}/glm SYMBOLIC)
file(CREATE_LINK /usr/include/nlohmann ${hs_web_include}/nlohmann SYMBOLIC)
foreach(header stb_image.h stb_image_write.h stb_truetype.h)
  file(CREATE_LINK /usr/include/stb/${header} ${hs_web_include}/stb/${header} SYMBOLIC)
endforeach()

add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE ${hs_web_include})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${hs_web_include})
add_library(SDL2::SDL2 STATIC IMPORTED)
set_target_properties(SDL2::SDL2 PROPERTIES
  IMPORTED_LOCATION ${HS_WEB_DEPS}/lib/libSDL2.a
  INTERFACE_INCLUDE_DIRECTORIES ${HS_WEB_DEPS}/include/SDL2)
add_library(PkgConfig::EPOXY INTERFACE IMPORTED)
set(BULLET_INCLUDE_DIRS ${HS_WEB_DEPS}/include/bullet)
set(BULLET_LIBRARIES ${HS_WEB_DEPS}/lib/libBulletCollision.a ${HS_WEB_DEPS}/lib/libLinearMath.a)
set(RECAST_INCLUDE_DIR ${HS_WEB_DEPS}/include)
set(RECAST_LIB ${HS_WEB_DEPS}/lib/libRecast.a)
set(DETOUR_LIB ${HS_WEB_DEPS}/lib/libDetour.a)

# The render and UI modules ask pkg-config for stb: it answers from a file of ours. The stb
# implementations the system library holds on the desktop are compiled into the web game
# (platform/web/StbImplementations.c).
set(hs_web_pkgconfig ${CMAKE_BINARY_DIR}/web-pkgconfig)
file(WRITE ${hs_web_pkgconfig}/stb.pc
  "Name: stb\nDescription: stb headers\nVersion: 0\nCflags: -isystem ${hs_web_include}/stb\n")
set(ENV{PKG_CONFIG_LIBDIR} ${hs_web_pkgconfig})
set(ENV{PKG_CONFIG_PATH} "")

# g++ is the desktop's warning gate; the web compiler warns about other things (its standard
# library's coroutine names are deprecated), so its warnings stay warnings.
function(hs_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-deprecated-experimental-coroutine)
endfunction()
# What the web compiler's standard library lacks, for every source file.
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${CMAKE_SOURCE_DIR}/platform/web/CharconvSupport.h>")
# The game catches exceptions (the scene reader's JSON faults), so they must be catchable here.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
set(HS_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(HS_BUILD_BENCH OFF CACHE BOOL "" FORCE)
