# Installs the build tree into a fresh prefix and checks that the plug-in (its entry and
# the core beside it) is where Linux hosts look for VST 2 plug-ins: copies in
# <prefix>/lib/vst (no links into the tree they came from), and, with Q27_VST_DIR set at
# install time, copies in that folder instead.
#   cmake -DBUILD=<build tree> -DPREFIX=<empty folder> -P CheckInstall.cmake
file(REMOVE_RECURSE "${PREFIX}")
set(installed "${PREFIX}/lib/ZOLT/Plug-Ins/VST")
set(plugin "${installed}/Q70 Plug-In Editor.so")

# Both files of the plug-in in folder, each a copy of the installed one.
function(check_copy folder)
  foreach(name "Q70 Plug-In Editor.so" "Q70 Plug-In Editor.core")
    set(copy "${folder}/${name}")
    if(NOT EXISTS "${copy}" OR IS_SYMLINK "${copy}")
      message(FATAL_ERROR "no copy of the plug-in at ${copy}")
    endif()
    file(SHA256 "${copy}" copied)
    file(SHA256 "${installed}/${name}" original)
    if(NOT copied STREQUAL original)
      message(FATAL_ERROR "${copy} is not the installed plug-in")
    endif()
  endforeach()
endfunction()

execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=Q27_VST_DIR "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
if(NOT EXISTS "${plugin}")
  message(FATAL_ERROR "no plug-in at ${plugin}")
endif()
check_copy("${PREFIX}/lib/vst")
if(NOT EXISTS "${PREFIX}/lib/ZOLT/Plug-Ins/RTAS/Q70 Plug-In Editor.dpm")
  message(FATAL_ERROR "no RTAS module beside the plug-in")
endif()

# A user's folder, over a link an older install left there.
set(user "${PREFIX}/home/.vst")
file(MAKE_DIRECTORY "${user}")
file(CREATE_LINK "${PREFIX}/nowhere.so" "${user}/Q70 Plug-In Editor.so" SYMBOLIC)
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "Q27_VST_DIR=${user}" "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install with Q27_VST_DIR failed: ${result}")
endif()
check_copy("${user}")
file(REMOVE_RECURSE "${PREFIX}")
