# What the Windows executables need beside them at run time, laid out in the build tree's bin/
# exactly as the installer lays it out in the program's folder, so that the tests under Wine run
# the programs as a supplier's machine does:
#
#   ofertix.exe, ofertix-tool.exe      (and, in the build tree only, the test programs)
#   Qt6Core.dll ... Qt6PrintSupport.dll, the MinGW run-time DLLs
#   qt.conf                            Qt's folders below, relative to the executables
#   plugins/platforms/qwindows.dll     the window system; qoffscreen.dll for ofertix-tool pdf
#   plugins/styles/qwindowsvistastyle.dll
#   translations/qtbase_pt_BR.qm       Qt's own dialogs in Portuguese
#   fonts/*.ttf                        Liberation Sans (Arial's metric twin) and DejaVu Sans
#
# The fonts make the layout the same on every machine: the report asks for Arial and falls back
# to Liberation Sans, the windows for Tahoma, then Liberation Sans; and the offscreen platform,
# with which ofertix-tool renders the report, sees no system font on Windows at all.

set(OFX_WINDOWS_BIN ${CMAKE_BINARY_DIR}/bin)

function(ofx_find_data_file var name)
  find_file(${var} ${name} PATHS ${ARGN} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT ${var})
    message(FATAL_ERROR "${name} not found (looked in ${ARGN}); on Debian: scripts/install-deps.sh")
  endif()
endfunction()

set(_fonts)
foreach(_font LiberationSans-Regular LiberationSans-Bold LiberationSans-Italic LiberationSans-BoldItalic)
  ofx_find_data_file(OFX_FONT_${_font} ${_font}.ttf /usr/share/fonts/truetype/liberation2)
  list(APPEND _fonts ${OFX_FONT_${_font}})
endforeach()
foreach(_font DejaVuSans DejaVuSans-Bold)
  ofx_find_data_file(OFX_FONT_${_font} ${_font}.ttf /usr/share/fonts/truetype/dejavu)
  list(APPEND _fonts ${OFX_FONT_${_font}})
endforeach()
ofx_find_data_file(OFX_QTBASE_PT_BR qtbase_pt_BR.qm /usr/share/qt6/translations ${QT6_INSTALL_PREFIX}/translations)

# The compiler's run-time, which Qt's DLLs and ours share.
set(_runtime)
if(MINGW)
  foreach(_dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${_dll}
                    OUTPUT_VARIABLE _path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${_path}" OR NOT EXISTS "${_path}")
      message(FATAL_ERROR "The MinGW run-time ${_dll} was not found")
    endif()
    get_filename_component(_path "${_path}" REALPATH)
    list(APPEND _runtime ${_path})
  endforeach()
endif()

file(WRITE ${OFX_WINDOWS_BIN}/qt.conf
     "[Paths]\nPrefix = .\nLibraries = .\nPlugins = plugins\nTranslations = translations\n")

set(_qt_dlls Qt6::Core Qt6::Gui Qt6::Widgets Qt6::PrintSupport)
set(_platforms Qt6::QWindowsIntegrationPlugin Qt6::QOffscreenIntegrationPlugin)
set(_styles Qt6::QWindowsVistaStylePlugin)

set(_copy)
foreach(_target ${_qt_dlls} Qt6::Test)
  list(APPEND _copy COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${_target}> ${OFX_WINDOWS_BIN})
endforeach()
foreach(_target ${_platforms})
  list(APPEND _copy COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${_target}> ${OFX_WINDOWS_BIN}/plugins/platforms)
endforeach()
foreach(_target ${_styles})
  list(APPEND _copy COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${_target}> ${OFX_WINDOWS_BIN}/plugins/styles)
endforeach()
add_custom_target(ofx_windows_runtime ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${OFX_WINDOWS_BIN}/plugins/platforms
          ${OFX_WINDOWS_BIN}/plugins/styles ${OFX_WINDOWS_BIN}/fonts ${OFX_WINDOWS_BIN}/translations
  ${_copy}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_runtime} ${OFX_WINDOWS_BIN}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_fonts} ${OFX_WINDOWS_BIN}/fonts
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${OFX_QTBASE_PT_BR} ${OFX_WINDOWS_BIN}/translations
  COMMENT "Putting Qt, its plugins, the run-time, the fonts and the translations beside the programs"
  VERBATIM)

# The installed program's folder: the same layout, without the test library.
foreach(_target ${_qt_dlls})
  install(FILES $<TARGET_FILE:${_target}> DESTINATION .)
endforeach()
foreach(_target ${_platforms})
  install(FILES $<TARGET_FILE:${_target}> DESTINATION plugins/platforms)
endforeach()
foreach(_target ${_styles})
  install(FILES $<TARGET_FILE:${_target}> DESTINATION plugins/styles)
endforeach()
install(FILES ${_runtime} ${OFX_WINDOWS_BIN}/qt.conf DESTINATION .)
install(FILES ${_fonts} DESTINATION fonts)
install(FILES ${OFX_QTBASE_PT_BR} DESTINATION translations)
