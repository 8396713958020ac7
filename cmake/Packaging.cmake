# What `cmake --install` puts in place and the Debian package CPack makes of it
# (scripts/package builds it). The database schema and the demo data are compiled into the
# programs.

include(GNUInstallDirs)

install(TARGETS sicapto kumba RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES packaging/kumba.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES desktop/images/kumba.png
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps)
install(FILES packaging/sicapto.bash-completion
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME sicapto)

# The schemas of the --json documents (sicapto --help points there).
install(DIRECTORY schemas/ DESTINATION ${CMAKE_INSTALL_DATADIR}/kumba/schemas
  FILES_MATCHING PATTERN "*.schema.json")

# /usr/share/doc/kumba: the copyright, the changelog (compressed, as Debian keeps it) and
# the user guide, docs/guia/, once it is written (cmake is run again after adding it).
set(KUMBA_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/kumba)
install(FILES packaging/copyright DESTINATION ${KUMBA_DOC_DIR})
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/doc/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc
  COMMAND gzip -9 -n -c ${CMAKE_SOURCE_DIR}/packaging/changelog > ${CMAKE_BINARY_DIR}/doc/changelog.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog
  VERBATIM)
add_custom_target(kumba_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/doc/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/doc/changelog.gz DESTINATION ${KUMBA_DOC_DIR})
if(EXISTS ${CMAKE_SOURCE_DIR}/docs/guia)
  install(DIRECTORY docs/guia/ DESTINATION ${KUMBA_DOC_DIR}/guia)
endif()

# Man pages carry the version and are installed compressed, as Debian keeps them.
set(KUMBA_VERSION ${PROJECT_VERSION})
foreach(page sicapto kumba)
  configure_file(packaging/${page}.1 ${CMAKE_BINARY_DIR}/man/${page}.1 @ONLY)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/man/${page}.1.gz
    COMMAND gzip -9 -n -c ${CMAKE_BINARY_DIR}/man/${page}.1 > ${CMAKE_BINARY_DIR}/man/${page}.1.gz
    DEPENDS ${CMAKE_BINARY_DIR}/man/${page}.1
    VERBATIM)
  list(APPEND KUMBA_MAN_PAGES ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
endforeach()
add_custom_target(kumba_man_pages ALL DEPENDS ${KUMBA_MAN_PAGES})
install(FILES ${KUMBA_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kumba)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Equipe Kumba <kumba@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "gerador dos arquivos XML do SICAP (TCE-TO)")
set(CPACK_PACKAGE_DESCRIPTION
  "Lê a base de dados Firebird de um exercício da suíte contábil e grava os arquivos XML\n\
que o Tribunal de Contas do Tocantins exige pelo SICAP. Traz a linha de comando sicapto\n\
e o programa de janelas kumba.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The libraries the programs link (libfbclient2, Qt 6, libzip) come from dpkg-shlibdeps;
# libzip, which writes the remittance packages, is also named, and so is what is loaded at
# run time: the embedded Firebird engine (libEngine12.so is in firebird3.0-server-core) and
# Qt's platform plugins (xcb, offscreen).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "firebird3.0-server-core, qt6-qpa-plugins, libzip4")
# Qt's own dialogs in Portuguese; a font for the PDF reports drawn without a display; the
# shell that loads sicapto's completion.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-dejavu-core, bash-completion")
include(CPack)
