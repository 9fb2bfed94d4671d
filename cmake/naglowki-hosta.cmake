# Boost and nlohmann/json for a cross build: both header-only, taken from the build
# machine's headers through a folder that holds only those two libraries, so that
# no other header of the build machine can be picked up (never -I/usr/include).
set(WIRA_NAGLOWKI_HOSTA ${CMAKE_BINARY_DIR}/naglowki-hosta)
file(MAKE_DIRECTORY ${WIRA_NAGLOWKI_HOSTA})
foreach(biblioteka boost nlohmann)
  if(NOT EXISTS /usr/include/${biblioteka})
    message(FATAL_ERROR "/usr/include/${biblioteka} is missing: run scripts/setup")
  endif()
  file(CREATE_LINK /usr/include/${biblioteka} ${WIRA_NAGLOWKI_HOSTA}/${biblioteka} SYMBOLIC)
endforeach()

add_library(Boost::headers INTERFACE IMPORTED)
target_include_directories(Boost::headers SYSTEM INTERFACE ${WIRA_NAGLOWKI_HOSTA})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${WIRA_NAGLOWKI_HOSTA})
