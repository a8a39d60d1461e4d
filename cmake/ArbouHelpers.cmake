# arbou_library(<name> [DEPS <targets>...])
# One static library from every .cpp/.h in the calling folder.
function(arbou_library name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  set_property(GLOBAL APPEND PROPERTY ARBOU_LIBRARY_TARGETS ${name})
  arbou_unity(${name})
endfunction()

# arbou_unity(<target>)
# Compiles <target>'s sources in unity batches (ARBOU_UNITY, on by default):
# most of a file's compile time is the standard, Qt and GoogleTest headers,
# which a batch reads once for all its files. cmake/unity_groups.py puts
# files that declare the same file-scope name in different batches, and
# renames per file the k<Name> constants several files declare for
# themselves. Files with a compile definition of their own (PATHS) compile
# alone. Called in the folder that creates the target.
function(arbou_unity target)
  if(NOT ARBOU_UNITY OR NOT Python3_Interpreter_FOUND)
    return()
  endif()
  get_target_property(srcs ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  set(cpps)
  foreach(src ${srcs})
    if(NOT src MATCHES "\\.cpp$")
      continue()
    endif()
    get_filename_component(src ${src} ABSOLUTE BASE_DIR ${dir})
    get_source_file_property(defs ${src} COMPILE_DEFINITIONS)
    if(NOT defs)
      list(APPEND cpps ${src})
    endif()
  endforeach()
  execute_process(COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/unity_groups.py
                          ${PROJECT_SOURCE_DIR} ${ARBOU_UNITY_BATCH} ${cpps}
                  OUTPUT_VARIABLE groups RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cmake/unity_groups.py failed for ${target}")
  endif()
  string(REGEX MATCHALL "[^\n]+" lines "${groups}")
  set(before "")
  set(after "")
  foreach(line ${lines})
    if(line MATCHES "^rename (.+)$")
      string(APPEND before "#define ${CMAKE_MATCH_1} ARBOU_UNITY_NAME(${CMAKE_MATCH_1})\n")
      string(APPEND after "#undef ${CMAKE_MATCH_1}\n")
    elseif(line MATCHES "^([0-9]+) (.+)$")
      set_source_files_properties(${CMAKE_MATCH_2} PROPERTIES UNITY_GROUP batch${CMAKE_MATCH_1})
    endif()
  endforeach()
  if(before)
    string(PREPEND before "#define ARBOU_UNITY_JOIN(a, b) a##_##b\n"
                          "#define ARBOU_UNITY_JOINED(a, b) ARBOU_UNITY_JOIN(a, b)\n"
                          "#define ARBOU_UNITY_NAME(name) ARBOU_UNITY_JOINED(name, ARBOU_UNITY_ID)\n")
  endif()
  # GCC warns about a class deriving from one in an anonymous namespace
  # when this happens outside the main file, as in a header several units
  # share. In a batch every source is such a file, yet each is compiled once
  # (TEST_F on a fixture the file keeps to itself).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP
                        UNITY_BUILD_UNIQUE_ID ARBOU_UNITY_ID
                        UNITY_BUILD_CODE_BEFORE_INCLUDE "${before}"
                        UNITY_BUILD_CODE_AFTER_INCLUDE "${after}")
endfunction()

# arbou_test([GUI] [DEPS <targets>...] [PATHS <NAME=value>...])
# One test program per test folder, named after the folder with "_tests"
# (tests/tools/people -> tools_people_tests), holding every .cpp of the
# folder: the libraries are linked once per folder, not once per file. Each
# GoogleTest case becomes a CTest test and runs in its own process. Tests
# never see the user's registry: the registry folder points into the build
# tree unless a test sets its own.
# PATHS defines a macro (ARBOU_SOURCE_DIR, the source tree, always) only for
# the files that name it or include a header (of the folder or
# tests/support) that does: a compiled-in absolute path makes an object
# differ between clones, so ccache cannot share it; the other files stay
# shareable. A file that starts naming such a macro needs a new configure.
function(arbou_test)
  cmake_parse_arguments(A "GUI" "" "DEPS;PATHS" ${ARGN})
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" prefix "${rel}")
  set(name ${prefix}_tests)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${srcs})
  if(A_GUI)
    target_link_libraries(${name} PRIVATE arbou_gui_test_main)
  else()
    target_link_libraries(${name} PRIVATE arbou_test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock)
  set_property(GLOBAL APPEND PROPERTY ARBOU_TEST_TARGETS ${name})
  list(APPEND A_PATHS "ARBOU_SOURCE_DIR=\"${PROJECT_SOURCE_DIR}\"")
  file(GLOB headers ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${PROJECT_SOURCE_DIR}/tests/support/*.h)
  foreach(path ${A_PATHS})
    string(REGEX REPLACE "=.*" "" macro "${path}")
    # The headers that name the macro, or include one that does.
    set(pattern "${macro}")
    set(named)
    set(grew TRUE)
    while(grew)
      set(grew FALSE)
      foreach(header ${headers})
        if(NOT header IN_LIST named)
          file(READ ${header} text)
          if(text MATCHES "${pattern}")
            list(APPEND named ${header})
            get_filename_component(header_name ${header} NAME)
            string(REPLACE "." "\\." header_name "${header_name}")
            string(APPEND pattern "|[/\"]${header_name}\"")
            set(grew TRUE)
          endif()
        endif()
      endforeach()
    endwhile()
    foreach(src ${srcs})
      file(READ ${src} text)
      if(text MATCHES "${pattern}")
        set_property(SOURCE ${src} APPEND PROPERTY COMPILE_DEFINITIONS "${path}")
      endif()
    endforeach()
  endforeach()
  arbou_unity(${name})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT
      "QT_QPA_PLATFORM=offscreen;ARBOU_REGISTRY_DIR=${CMAKE_BINARY_DIR}/test-registry;LC_ALL=C.UTF-8")
endfunction()

# arbou_precompile_headers()
# Precompiled headers for every library and test program, called once all
# targets exist. The standard, Qt and GoogleTest headers most sources include
# are compiled once per kind of target, in four small donor targets (Qt Core
# or Qt Widgets, library or test program), and reused from there: the donors
# link what their users link, so the compile flags that matter agree. A
# target sees Qt Widgets' headers in its PCH only when it links Qt Widgets.
# ARBOU_PCH=OFF builds without them.
set(ARBOU_PCH_CORE
    <algorithm> <array> <cstdio> <cstring> <functional> <limits> <map> <memory> <optional>
    <string> <vector> <QByteArray> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QObject> <QSet>
    <QString> <QStringList>)
set(ARBOU_PCH_WIDGETS
    <QApplication> <QCheckBox> <QComboBox> <QGroupBox> <QLabel> <QLineEdit> <QListWidget>
    <QPlainTextEdit> <QPushButton> <QVBoxLayout> <QWidget>)
set(ARBOU_PCH_TESTS <gtest/gtest.h> <QDirIterator> <QProcess> <QTemporaryDir>)

# Whether <target>'s compile sees Qt Widgets (it links it, directly or
# through what it links publicly).
function(arbou_sees_widgets target out)
  get_target_property(todo ${target} LINK_LIBRARIES)
  set(seen)
  set(result FALSE)
  while(todo)
    list(POP_FRONT todo lib)
    if(NOT lib OR lib IN_LIST seen OR lib MATCHES "^\\$<" OR NOT TARGET ${lib})
      continue()
    endif()
    list(APPEND seen ${lib})
    get_target_property(aliased ${lib} ALIASED_TARGET)
    if(aliased)
      set(lib ${aliased})
    endif()
    if(lib MATCHES "^Qt6?::Widgets(Private)?$")
      set(result TRUE)
      break()
    endif()
    get_target_property(next ${lib} INTERFACE_LINK_LIBRARIES)
    if(next)
      list(APPEND todo ${next})
    endif()
  endwhile()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

function(arbou_precompile_headers)
  if(NOT ARBOU_PCH)
    return()
  endif()
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/arbou_pch/Donor.cpp CONTENT "// PCH donor\n")
  set(donor_libs_core Qt6::Core)
  set(donor_libs_widgets Qt6::Widgets)
  set(donor_headers_core ${ARBOU_PCH_CORE})
  set(donor_headers_widgets ${ARBOU_PCH_CORE} ${ARBOU_PCH_WIDGETS})
  foreach(kind core widgets)
    add_library(arbou_pch_${kind} OBJECT ${CMAKE_BINARY_DIR}/arbou_pch/Donor.cpp)
    target_link_libraries(arbou_pch_${kind} PRIVATE ${donor_libs_${kind}})
    target_precompile_headers(arbou_pch_${kind} PRIVATE ${donor_headers_${kind}})
    set_target_properties(arbou_pch_${kind} PROPERTIES AUTOMOC OFF)
    if(NOT TARGET GTest::gtest)
      continue()
    endif()
    add_library(arbou_pch_test_${kind} OBJECT ${CMAKE_BINARY_DIR}/arbou_pch/Donor.cpp)
    target_link_libraries(arbou_pch_test_${kind} PRIVATE ${donor_libs_${kind}} GTest::gtest)
    target_precompile_headers(arbou_pch_test_${kind} PRIVATE ${donor_headers_${kind}}
                              ${ARBOU_PCH_TESTS})
    set_target_properties(arbou_pch_test_${kind} PROPERTIES AUTOMOC OFF)
  endforeach()
  get_property(libraries GLOBAL PROPERTY ARBOU_LIBRARY_TARGETS)
  get_property(tests GLOBAL PROPERTY ARBOU_TEST_TARGETS)
  foreach(target ${libraries} ${tests})
    arbou_sees_widgets(${target} widgets)
    if(widgets)
      set(kind widgets)
    else()
      set(kind core)
    endif()
    if(target IN_LIST tests)
      set(kind test_${kind})
    endif()
    set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM arbou_pch_${kind})
  endforeach()
endfunction()
