# Build switches shared by every folder.
option(Q27_BUILD_TESTS "Build the GoogleTest suites" ON)
option(Q27_BUILD_BENCH "Build the Google Benchmark programs" ON)
option(Q27_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(Q27_TSAN "Build with ThreadSanitizer" OFF)
option(Q27_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
option(Q27_WERROR "Treat compiler warnings as errors" OFF)

add_compile_options(-Wall -Wextra)
if(Q27_WERROR)
  add_compile_options(-Werror)
endif()

if(Q27_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(Q27_TSAN)
  if(Q27_SANITIZE OR Q27_FUZZ)
    message(FATAL_ERROR "Q27_TSAN does not go together with Q27_SANITIZE or Q27_FUZZ")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

if(Q27_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "Q27_FUZZ needs clang (configure with CXX=clang++ CC=clang)")
  endif()
  # Every library is instrumented for coverage; only the fuzz targets link the fuzzer's main.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# q27_add_library(<name> [DIRS ...] [LIBS ...]): a static library made of every .cpp file
# directly inside the calling folder and inside each of its sub-rooms named by DIRS, so
# new files join without editing lists. A folder with headers only gives an interface
# library.
function(q27_add_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;LIBS" ${ARGN})
  set(patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(dir IN LISTS ARG_DIRS)
    list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
  endif()
endfunction()

# q27_add_test_suite(<name> LIBS ...): one GoogleTest executable from every .cpp in the
# calling folder; each test case is registered with CTest, labelled with the folder's name
# (ctest -L mainwin).
function(q27_add_test_suite name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  # The GoogleTest headers dominate the compile time of every suite file.
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <gmock/gmock.h> <string> <vector> <thread> <functional>)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 LABELS ${folder})
endfunction()

# q27_add_benchmark(<name> SOURCES ... LIBS ...)
function(q27_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
endfunction()

# q27_add_fuzzer(<name> SOURCES ... LIBS ... [CORPUS <folder>]): a libFuzzer target.
# Every target joins fuzz_all and the list build/<tree>/fuzz_targets.txt that
# scripts/fuzz runs, each over its seeds in fuzz/corpus/<folder>/ (by default the name
# without "_fuzzer") when that folder exists.
function(q27_add_fuzzer name)
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  if(NOT ARG_CORPUS)
    string(REGEX REPLACE "_fuzzer$" "" ARG_CORPUS ${name})
  endif()
  set_property(GLOBAL APPEND PROPERTY Q27_FUZZERS "${name}|${ARG_CORPUS}")
  if(NOT TARGET fuzz_all)
    add_custom_target(fuzz_all)
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL q27_write_fuzzer_list)
  endif()
  add_dependencies(fuzz_all ${name})
endfunction()

# Called once the whole tree is configured: "<name> <corpus folder> <executable>" per line.
function(q27_write_fuzzer_list)
  get_property(fuzzers GLOBAL PROPERTY Q27_FUZZERS)
  set(lines "")
  foreach(entry IN LISTS fuzzers)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 f)
    list(GET parts 1 corpus)
    string(APPEND lines "${f} ${corpus} $<TARGET_FILE:${f}>\n")
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz_targets.txt CONTENT "${lines}")
endfunction()

# q27_add_vst_plugin(<name> OUTPUT_NAME <file name> SOURCES ... LIBS ... [NO_ENTRY | CORE]): a
# VST 2 plug-in library "<file name>.so" that exports nothing but its entry points "main"
# and "VSTPluginMain" (from vst/entry unless NO_ENTRY), so that none of its symbols can
# meet the host's. Every symbol it needs must be resolved inside it or its libraries.
# CORE makes the plug-in's core instead: "<file name>.core", a name no host scans, whose
# one export makes the plug-in for the entry library in front of it (q27_add_vst_entry).
function(q27_add_vst_plugin name)
  cmake_parse_arguments(ARG "NO_ENTRY;CORE" "OUTPUT_NAME" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  set(suffix ".so")
  set(exports ${CMAKE_SOURCE_DIR}/vst/entry/exports.map)
  if(ARG_CORE)
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/vst/entry/VstCoreEntry.cpp)
    set(suffix ".core")
    set(exports ${CMAKE_SOURCE_DIR}/vst/entry/core-exports.map)
  elseif(NOT ARG_NO_ENTRY)
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/vst/entry/VstPluginEntry.cpp)
  endif()
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX "${suffix}" OUTPUT_NAME "${ARG_OUTPUT_NAME}")
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  q27_export_only(${name} ${exports})
endfunction()

# Links name with the version script exports, which names all that it exports.
function(q27_export_only name exports)
  target_link_options(${name} PRIVATE -Wl,--version-script=${exports})
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${exports})
  # clang leaves the sanitizer runtimes to the executable, so their symbols stay open here.
  if(NOT (CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND (Q27_SANITIZE OR Q27_FUZZ OR Q27_TSAN)))
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()

# q27_add_vst_entry(<name> OUTPUT_NAME <file name> SOURCES ... CORE <core target>): the thin
# library "<file name>.so" hosts load in front of a core built with q27_add_vst_plugin(...
# CORE): the generic entry of vst/entry and the plug-in's SOURCES (its entry points and
# facts), linked with nothing of ours, so that loading it costs no more than the C and
# C++ runtimes. It lies beside its core in the build tree and the install.
function(q27_add_vst_entry name)
  cmake_parse_arguments(ARG "" "OUTPUT_NAME;CORE" "SOURCES" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES} ${CMAKE_SOURCE_DIR}/vst/entry/DeferredEffect.cpp)
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".so" OUTPUT_NAME "${ARG_OUTPUT_NAME}" Q27_CORE ${ARG_CORE})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  q27_export_only(${name} ${CMAKE_SOURCE_DIR}/vst/entry/exports.map)
  # Once loaded it stays, as its core does: an effect a host never closes stays reachable.
  target_link_options(${name} PRIVATE "LINKER:-z,nodelete")
  add_dependencies(${name} ${ARG_CORE})
endfunction()

# q27_install_vst_plugin(<target>): makes <target> (an entry library, with its core) the
# editor's plug-in, the library the standalone program and the RTAS module load. Both are
# built into the build tree's common files folder, <build>/lib/ZOLT/Plug-Ins/VST/, and
# installed to <prefix>/lib/ZOLT/Plug-Ins/VST/: the hosts look in the lib folder of the
# prefix (or build tree) they lie in.
# Copies of both (not links: they must outlive the tree they came from) go into the folder
# Linux hosts scan for VST 2 plug-ins: Q27_VST_DIR, relative to the prefix or absolute
# such as ~/.vst, where the environment variable of that name at install time wins.
set(Q27_VST_PLUGIN_FOLDER "ZOLT/Plug-Ins/VST")
set(Q27_VST_DIR "lib/vst" CACHE STRING "Where the install copies the VST 2 plug-in for hosts to find it")
function(q27_install_vst_plugin target)
  get_target_property(core ${target} Q27_CORE)
  set_target_properties(${target} ${core} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib/${Q27_VST_PLUGIN_FOLDER})
  install(TARGETS ${target} ${core} LIBRARY DESTINATION lib/${Q27_VST_PLUGIN_FOLDER})
  set_property(GLOBAL PROPERTY Q27_EDITOR_PLUGIN_TARGET ${target})
  # Evaluated at install time, so that "cmake --install --prefix" is honoured.
  install(CODE "
    set(vstDir \"${Q27_VST_DIR}\")
    if(DEFINED ENV{Q27_VST_DIR} AND NOT \"\$ENV{Q27_VST_DIR}\" STREQUAL \"\")
      set(vstDir \"\$ENV{Q27_VST_DIR}\")
    endif()
    if(NOT IS_ABSOLUTE \"\${vstDir}\")
      set(vstDir \"\${CMAKE_INSTALL_PREFIX}/\${vstDir}\")
    endif()
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${vstDir}\")
    foreach(name \"$<TARGET_FILE_NAME:${target}>\" \"$<TARGET_FILE_NAME:${core}>\")
      set(copy \"\$ENV{DESTDIR}\${vstDir}/\${name}\")
      # An older install left a link here, into the tree it was built in.
      file(REMOVE \"\${copy}\")
      message(STATUS \"Copying: \${copy}\")
      # The installed file, as the install left it.
      file(COPY_FILE \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/lib/${Q27_VST_PLUGIN_FOLDER}/\${name}\" \"\${copy}\")
    endforeach()
  ")
endfunction()
