# The WebAssembly module's build, with emscripten's toolchain (emcmake). Included before the
# rooms are added: it finds for them, inside the module's own world, what the native build finds
# on the system.

# The JSON library is headers only, but the system's include directory must not reach the
# module's compiler (its C library's headers would shadow emscripten's): the headers are copied
# into the build, and a package configuration of our own names them.
find_file(HELPFORGE_NLOHMANN_JSON nlohmann/json.hpp PATHS /usr/include /usr/local/include
  NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
if(NOT HELPFORGE_NLOHMANN_JSON)
  message(FATAL_ERROR "the module needs nlohmann/json.hpp (nlohmann-json3-dev)")
endif()
get_filename_component(nlohmann_headers "${HELPFORGE_NLOHMANN_JSON}" DIRECTORY)
set(nlohmann_copy ${CMAKE_BINARY_DIR}/webassembly/include)
file(COPY ${nlohmann_headers} DESTINATION ${nlohmann_copy})
set(nlohmann_config ${CMAKE_BINARY_DIR}/webassembly/nlohmann_json)
file(WRITE ${nlohmann_config}/nlohmann_jsonConfig.cmake
  "if(NOT TARGET nlohmann_json::nlohmann_json)\n"
  "  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)\n"
  "  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES\n"
  "    INTERFACE_INCLUDE_DIRECTORIES \"${nlohmann_copy}\")\n"
  "endif()\n")
file(WRITE ${nlohmann_config}/nlohmann_jsonConfigVersion.cmake
  "set(PACKAGE_VERSION 3)\nset(PACKAGE_VERSION_COMPATIBLE TRUE)\n")
set(nlohmann_json_DIR ${nlohmann_config} CACHE PATH "" FORCE)

# A thrown stop (a rejected help file) must unwind to the driver, as natively; emscripten's
# default aborts the module at the first throw.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

# Debian's emscripten runs its JavaScript optimiser with the system's Node, whose packages
# (acorn) are under /usr/share/nodejs, where Node does not look by itself. The link is run with
# it whatever the environment of the build, which is not the configuring one's.
if(EXISTS /usr/share/nodejs/acorn)
  set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK
    "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")
endif()
