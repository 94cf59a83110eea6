# Installs the build into a fresh prefix and checks that the desktop finds what it needs there:
# both programs, the menu entry, the icons, the .txd MIME type, the AppStream record, and txdtool's
# manual page and bash completion. Run by CTest as
#   cmake -DBUILD_DIR=<build> -DWORK_DIR=<scratch> -DBINDIR=bin -DDATADIR=share -DDATAROOTDIR=share
#         -DMANDIR=share/man -P check_install.cmake
# (BINDIR, DATADIR, DATAROOTDIR and MANDIR relative to the prefix, as GNUInstallDirs gives them).
set(prefix "${WORK_DIR}/prefix")
file(REMOVE_RECURSE "${prefix}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install failed: ${err}")
endif()

foreach(piece
    ${BINDIR}/pelvanox
    ${BINDIR}/txdtool
    ${DATADIR}/applications/pelvanox.desktop
    ${DATADIR}/icons/hicolor/48x48/apps/pelvanox.png
    ${DATADIR}/icons/hicolor/256x256/apps/pelvanox.png
    ${DATADIR}/icons/hicolor/48x48/mimetypes/application-x-txd.png
    ${DATADIR}/mime/packages/pelvanox-txd.xml
    ${DATAROOTDIR}/metainfo/io.github.pelvanox.Pelvanox.metainfo.xml
    ${MANDIR}/man1/txdtool.1
    ${DATADIR}/bash-completion/completions/txdtool)
  if(NOT EXISTS "${prefix}/${piece}")
    message(FATAL_ERROR "not installed: ${piece}")
  endif()
endforeach()
foreach(program pelvanox txdtool)
  execute_process(COMMAND test -x "${prefix}/${BINDIR}/${program}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "not executable: ${BINDIR}/${program}")
  endif()
endforeach()

file(READ "${prefix}/${DATADIR}/applications/pelvanox.desktop" entry)
foreach(line "Exec=pelvanox %f" "MimeType=application/x-txd;" "Icon=pelvanox")
  string(FIND "${entry}" "\n${line}\n" at)
  if(at LESS 0)
    message(FATAL_ERROR "the desktop entry lacks the line ${line}")
  endif()
endforeach()
find_program(validate desktop-file-validate)
if(validate)
  execute_process(COMMAND "${validate}" "${prefix}/${DATADIR}/applications/pelvanox.desktop"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate: ${out}")
  endif()
endif()

# The AppStream record as installed passes the validator (appstream, installed by ./run-tests),
# without the network checks of its addresses.
find_program(appstreamcli appstreamcli REQUIRED)
execute_process(COMMAND "${appstreamcli}" validate --no-net
                        "${prefix}/${DATAROOTDIR}/metainfo/io.github.pelvanox.Pelvanox.metainfo.xml"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "appstreamcli validate: ${out}")
endif()

# With the MIME tools present, the install step has built the type's database entry.
find_program(update_mime update-mime-database)
if(update_mime)
  file(READ "${prefix}/${DATADIR}/mime/globs2" globs)
  string(FIND "${globs}" "application/x-txd:*.txd" at)
  if(at LESS 0)
    message(FATAL_ERROR "the MIME database does not map *.txd to application/x-txd")
  endif()
endif()

# A dictionary without its extension is known by its first bytes, a text file is not taken for one
# (xdg-mime asks the mimetype tool, which reads the installed database).
find_program(xdg_mime xdg-mime REQUIRED)
set(probe "${WORK_DIR}/probe")
file(REMOVE_RECURSE "${probe}")
file(MAKE_DIRECTORY "${probe}/home")
execute_process(COMMAND "${prefix}/${BINDIR}/txdtool" new "${probe}/level" OUTPUT_QUIET RESULT_VARIABLE rc)
file(RENAME "${probe}/level.txd" "${probe}/level")
file(WRITE "${probe}/notes" "a few words\n")
foreach(pair "level=application/x-txd" "notes=text/plain")
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 name)
  list(GET pair 1 type)
  execute_process(COMMAND env "XDG_DATA_DIRS=${prefix}/${DATADIR}:/usr/share" "XDG_DATA_HOME=${probe}/home"
                          "${xdg_mime}" query filetype "${probe}/${name}"
                  OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT found STREQUAL type)
    message(FATAL_ERROR "xdg-mime takes ${name} for '${found}', not ${type}")
  endif()
endforeach()
file(REMOVE_RECURSE "${probe}")
file(REMOVE_RECURSE "${prefix}")
message(STATUS "install layout checked")
