# Compiler settings shared by every target of the project.
add_library(zorv_build_options INTERFACE)
target_compile_options(zorv_build_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)
# GCC 12 reports false -Wrestrict overlaps in std::string assignments at -O3
# (GCC bug 105329); the warning is off there rather than worked around per line.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(zorv_build_options INTERFACE -Wno-restrict)
endif()
if(ZORV_WERROR)
  target_compile_options(zorv_build_options INTERFACE -Werror)
endif()
if(ZORV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Applies the project's warnings to a target and makes its folder's headers
# reachable by their path from the repository root ("platform/rtl/Variant.h").
function(zorv_target_defaults target)
  target_link_libraries(${target} PRIVATE zorv_build_options)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# zorv_test(NAME name SOURCES ... LIBS ... [RUNS_ZORV]): one GoogleTest
# executable, its cases registered with CTest. RUNS_ZORV: the tests run the
# built zorv (tests/support/ZorvRunner.h), so it is built first.
function(zorv_test)
  cmake_parse_arguments(T "RUNS_ZORV" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  zorv_target_defaults(${T_NAME})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${T_NAME} PRIVATE
    ZORV_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    ZORV_DATA_DIR="${ZORV_DATA_DIR}"
    ZORV_CORPUS_DIR="${ZORV_CORPUS_DIR}"
    ZORV_BINARY_DIR="${PROJECT_BINARY_DIR}")
  if(T_RUNS_ZORV)
    add_dependencies(${T_NAME} zorv)
    target_compile_definitions(${T_NAME} PRIVATE ZORV_EXE="$<TARGET_FILE:zorv>")
  endif()
  gtest_discover_tests(${T_NAME} DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

# zorv_folder_library(name SHARED|STATIC DEPS ...): a library made of every
# .cpp of the calling folder (an interface library while the folder has none).
function(zorv_folder_library name kind)
  cmake_parse_arguments(L "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} ${kind} ${sources})
    zorv_target_defaults(${name})
    target_link_libraries(${name} PUBLIC ${L_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${L_DEPS})
  endif()
endfunction()

# Adds every .cpp of the calling folder to the package.
function(zorv_package_units)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  target_sources(VURIDAZa_1_static PRIVATE ${sources})
endfunction()

# Adds every subfolder of the calling folder that holds a CMakeLists.txt.
function(zorv_add_subfolders)
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  list(SORT lists)
  foreach(list_file ${lists})
    get_filename_component(dir ${list_file} DIRECTORY)
    add_subdirectory(${dir})
  endforeach()
endfunction()
