# The browser build (emscripten): the libraries come from the sysroot scripts/web builds; the game
# runs on the desktop backend, with the browser's frames in place of the window loop.
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "TAMBLE_WEB needs emscripten's toolchain: run scripts/web")
endif()
set(TAMBLE_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(TAMBLE_BUILD_BENCH OFF CACHE BOOL "" FORCE)
set(TAMBLE_BUILD_FUZZ OFF CACHE BOOL "" FORCE)
set(TAMBLE_BUILD_SDL ON CACHE BOOL "" FORCE)
set(TAMBLE_WEB_SYSROOT "" CACHE PATH "The libraries built for the browser")
set(TAMBLE_WEB_OUT "${CMAKE_BINARY_DIR}/out" CACHE PATH "Where the page is written")
list(PREPEND CMAKE_PREFIX_PATH ${TAMBLE_WEB_SYSROOT})
list(PREPEND CMAKE_FIND_ROOT_PATH ${TAMBLE_WEB_SYSROOT})
set(ENV{PKG_CONFIG_LIBDIR} "${TAMBLE_WEB_SYSROOT}/lib/pkgconfig:${TAMBLE_WEB_SYSROOT}/share/pkgconfig")
set(OPENSSL_ROOT_DIR ${TAMBLE_WEB_SYSROOT})
set(OPENSSL_USE_STATIC_LIBS ON)

# The engine throws and catches; emscripten drops exceptions unless told. This C++ library keeps
# coroutines under std::experimental (web/include has the standard header over them).
add_compile_options(-fwasm-exceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions)
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/web/include)
