# SSE4.1 kernels live in files named *_sse41.cpp; only they get the wider instruction set.
function(qmc_mark_sse41_sources sources)
    foreach(src IN LISTS sources)
        if(src MATCHES "_sse41\\.cpp$")
            set_source_files_properties(${src} PROPERTIES COMPILE_OPTIONS "-msse4.1;-mstackrealign")
        endif()
    endforeach()
endfunction()

# libjpeg-turbo, libpng (from the setup script's prefix) and zlib (Debian's mingw package), all static.
function(qmc_link_dependencies target)
    find_library(QMC_JPEG NAMES libjpeg.a jpeg PATHS ${QMC_DEPS}/lib NO_DEFAULT_PATH REQUIRED)
    find_library(QMC_PNG NAMES libpng16.a png16 PATHS ${QMC_DEPS}/lib NO_DEFAULT_PATH REQUIRED)
    find_library(QMC_ZLIB NAMES libz.a z REQUIRED)
    target_include_directories(${target} PUBLIC ${QMC_DEPS}/include)
    target_link_libraries(${target} PUBLIC ${QMC_PNG} ${QMC_JPEG} ${QMC_ZLIB}
                          setupapi shlwapi shell32 ole32 user32 gdi32 comctl32 comdlg32 ddraw ws2_32 dxguid)
endfunction()

# One GoogleTest executable per test folder, run under Wine by CTest.
# DLL: the suite loads QMCamera.dll itself and links none of the core.
function(qmc_add_suite name)
    cmake_parse_arguments(S "DLL;DISPLAY" "" "" ${ARGN})
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.c)
    if(NOT srcs)
        return()
    endif()
    find_package(GTest REQUIRED CONFIG)
    set(exe test_${name})
    add_executable(${exe} ${srcs})
    target_include_directories(${exe} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/support)
    add_dependencies(${exe} qmc_demo)
    if(S_DLL)
        target_include_directories(${exe} PRIVATE ${PROJECT_SOURCE_DIR}/include ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${exe} PRIVATE GTest::gtest GTest::gtest_main)
        add_dependencies(${exe} QMCamera)
    else()
        target_link_libraries(${exe} PRIVATE qmapi qmcore GTest::gtest GTest::gmock GTest::gtest_main)
    endif()
    target_link_options(${exe} PRIVATE ${QMC_STATIC_LINK})
    add_test(NAME ${name} COMMAND ${exe} --gtest_color=no)
    set(labels unit)
    if(S_DISPLAY)
        set(labels display)
    endif()
    # Under Wine a crashed test program can still exit with 0: a suite passes
    # only when GoogleTest's summary says so and nothing failed or crashed.
    set_tests_properties(${name} PROPERTIES
        PASS_REGULAR_EXPRESSION "\\[  PASSED  \\]"
        FAIL_REGULAR_EXPRESSION "\\[  FAILED  \\];Unhandled exception;Unhandled page fault")
    # A Wine helper process that a suite starts can hold CTest's pipe until the
    # whole run ends, so a suite may be reported only then: the limit is that
    # of a run, not of one suite.
    set_tests_properties(${name} PROPERTIES LABELS "${labels}" TIMEOUT 1800
        ENVIRONMENT "QMC_DLL=$<TARGET_FILE:QMCamera>;QMC_DEMO=$<TARGET_FILE:qmc_demo>;QMC_DEF=${PROJECT_SOURCE_DIR}/src/api/QMCamera.def;QMC_OBJDUMP=${QMC_TRIPLE}-objdump;QMC_SOURCE=${PROJECT_SOURCE_DIR}")
endfunction()

# From the DLL's .def ("Name = Name@N" or "_Name@N = Name@N") an import
# library whose stdcall symbols resolve to those export names.
function(qmc_add_import_library target def dll)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${def})
    file(STRINGS ${def} lines)
    set(out "LIBRARY QMCamera.dll\nEXPORTS\n")
    foreach(line IN LISTS lines)
        if(line MATCHES "^[ \t]*([A-Za-z0-9_@]+)[ \t]*=[ \t]*([A-Za-z0-9_]+)@([0-9]+)")
            set(exported ${CMAKE_MATCH_1})
            set(symbol "${CMAKE_MATCH_2}@${CMAKE_MATCH_3}")
            if(exported STREQUAL CMAKE_MATCH_2)
                string(APPEND out "${symbol}\n")
            else()
                string(APPEND out "${symbol} == ${exported}\n")
            endif()
        endif()
    endforeach()
    set(importDef ${CMAKE_BINARY_DIR}/QMCamera-import.def)
    file(WRITE ${importDef}.new "${out}")
    configure_file(${importDef}.new ${importDef} COPYONLY)
    set(lib ${CMAKE_BINARY_DIR}/bin/QMCamera.lib)
    add_custom_command(OUTPUT ${lib}
        COMMAND ${QMC_TRIPLE}-dlltool -d ${importDef} -l ${lib} -k
        DEPENDS ${importDef} VERBATIM)
    add_custom_target(${target}_lib ALL DEPENDS ${lib})
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${lib})
    add_dependencies(${target} ${target}_lib ${dll})
endfunction()
