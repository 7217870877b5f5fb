# The embedded interface files: every file of ${VESTRIO_UI_DIST}, compressed with brotli and compiled
# into the library as a constant table (appconfig/table_fichiers.hpp) by a host tool built here
# (a .cc file, so that the library glob of *.cpp leaves it out).
add_executable(vestrio_generateur_fichiers "${CMAKE_SOURCE_DIR}/appconfig/generateur/generer_table_fichiers.cc")
target_include_directories(vestrio_generateur_fichiers PRIVATE "${CMAKE_SOURCE_DIR}")
target_link_libraries(vestrio_generateur_fichiers PRIVATE PkgConfig::BROTLI)

# Generates a table named `symbole` from `dossier` into `sortie`; a changed, added or removed file
# of the folder makes it again (the glob is checked at every build).
function(vestrio_table_fichiers dossier symbole sortie)
  file(GLOB_RECURSE fichiers CONFIGURE_DEPENDS "${dossier}/*")
  add_custom_command(
    OUTPUT "${sortie}"
    COMMAND vestrio_generateur_fichiers "${dossier}" "${sortie}" "${symbole}" "${VESTRIO_ADRESSE_SERVICE}"
    DEPENDS vestrio_generateur_fichiers ${fichiers}
    COMMENT "Compressing ${dossier} into ${symbole}"
    VERBATIM)
endfunction()

set(VESTRIO_TABLE_INTERFACE "${CMAKE_BINARY_DIR}/generes/table_fichiers_interface.cpp")
vestrio_table_fichiers("${VESTRIO_UI_DIST}" kTableFichiersInterface "${VESTRIO_TABLE_INTERFACE}")
set(VESTRIO_RESSOURCES_SOURCES "${VESTRIO_TABLE_INTERFACE}")

# The tests read two small tables of their own (one from a folder that does not exist, as when the
# interface is not built), and compare the program's table with the built files.
set(VESTRIO_TABLE_ESSAI "${CMAKE_BINARY_DIR}/generes/table_fichiers_essai.cpp")
vestrio_table_fichiers("${CMAKE_SOURCE_DIR}/tests/appconfig/interface_essai" kTableFichiersEssai "${VESTRIO_TABLE_ESSAI}")
set(VESTRIO_TABLE_VIDE "${CMAKE_BINARY_DIR}/generes/table_fichiers_vide.cpp")
vestrio_table_fichiers("${CMAKE_BINARY_DIR}/generes/dossier-absent" kTableFichiersVide "${VESTRIO_TABLE_VIDE}")
cmake_language(DEFER CALL target_sources vestrio_tests PRIVATE "${VESTRIO_TABLE_ESSAI}" "${VESTRIO_TABLE_VIDE}")
set_property(SOURCE "${CMAKE_SOURCE_DIR}/tests/appconfig/fichiers_embarques_test.cpp" APPEND PROPERTY
  COMPILE_DEFINITIONS "VESTRIO_UI_DIST=\"${VESTRIO_UI_DIST}\"")
