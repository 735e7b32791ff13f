# ordavo_library(NAME DEPS...): a static library from every source in the calling folder.
function(ordavo_library name)
    file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
         ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
    add_library(ordavo_${name} STATIC ${_src})
    target_include_directories(ordavo_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(ordavo_${name} PUBLIC ${ARGN})
    if(ORDAVO_STARTUP_ORDER)
        target_compile_options(ordavo_${name} PRIVATE -ffunction-sections)
    endif()
endfunction()
