# arbou_library(<name> [DEPS <targets>...])
# One static library from every .cpp/.h in the calling folder.
function(arbou_library name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
endfunction()

# arbou_test([GUI] [DEPS <targets>...])
# One test program per .cpp in the calling folder, named after the folder
# and the file, so a test file that does not build stops only itself; each
# GoogleTest case becomes a CTest test. Tests never see the user's registry:
# the registry folder points into the build tree unless a test sets its own.
function(arbou_test)
  cmake_parse_arguments(A "GUI" "" "DEPS" ${ARGN})
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" prefix "${rel}")
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(src ${srcs})
    get_filename_component(stem ${src} NAME_WE)
    set(name ${prefix}_${stem})
    add_executable(${name} ${src})
    if(A_GUI)
      target_link_libraries(${name} PRIVATE arbou_gui_test_main)
    else()
      target_link_libraries(${name} PRIVATE arbou_test_main)
    endif()
    target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock)
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT
        "QT_QPA_PLATFORM=offscreen;ARBOU_REGISTRY_DIR=${CMAKE_BINARY_DIR}/test-registry;LC_ALL=C.UTF-8")
  endforeach()
endfunction()
