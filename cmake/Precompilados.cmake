# Precompiled headers. Nearly every file includes the same Qt and standard headers, and parsing them
# was most of a file's compile time; each target now parses them once. VELMAR_PCH=OFF builds without.
# With clang they save a sixth of the build. g++ gains next to nothing from them once the files compile
# in unity batches (its batches took as long with them as without), and it took longer to write each
# one than to compile a batch: off there by default.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  option(VELMAR_PCH "Precompile the headers every file of a target includes" ON)
else()
  option(VELMAR_PCH "Precompile the headers every file of a target includes" OFF)
endif()
set(VELMAR_PRECOMPILADOS ${CMAKE_CURRENT_LIST_DIR}/precompilados)

# juego: base (the standard library and Qt Core), datos (base and Qt Sql), ventanas (datos and the
# widgets) or pruebas (ventanas, GoogleTest and Qt Test).
function(velmar_precompilar objetivo juego)
  if(VELMAR_PCH)
    target_precompile_headers(${objetivo} PRIVATE ${VELMAR_PRECOMPILADOS}/${juego}.h)
  endif()
endfunction()

# For targets compiled with the same options as donante (the groups of one test folder).
function(velmar_reusar_precompilado objetivo donante)
  if(VELMAR_PCH)
    target_precompile_headers(${objetivo} REUSE_FROM ${donante})
  endif()
endfunction()
