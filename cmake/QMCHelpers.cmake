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
# TIMEOUT: the suite's hang guard in seconds, a few times its normal length
# (QMC_SUITE_TIMEOUT when not given).
set(QMC_SUITE_TIMEOUT 90)
function(qmc_add_suite name)
    cmake_parse_arguments(S "DLL;DISPLAY" "TIMEOUT" "" ${ARGN})
    if(NOT S_TIMEOUT)
        set(S_TIMEOUT ${QMC_SUITE_TIMEOUT})
    endif()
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
    set_tests_properties(${name} PROPERTIES LABELS "${labels}" TIMEOUT ${S_TIMEOUT}
        ENVIRONMENT "QMC_DLL=$<TARGET_FILE:QMCamera>;QMC_DEMO=$<TARGET_FILE:qmc_demo>;QMC_DEF=${PROJECT_SOURCE_DIR}/src/api/QMCamera.def;QMC_OBJDUMP=${QMC_TRIPLE}-objdump;QMC_SOURCE=${PROJECT_SOURCE_DIR}")
endfunction()

# The import libraries that applications link, both made from the DLL's .def
# ("Name = Name@N", or "_Name@N = Name@N" for an export under its decorated
# name), both binding the stdcall symbols _Name@N to those export names:
# - QMCamera.lib for Visual Studio and other MSVC-ABI linkers, in the short
#   import format of the Windows SDK's librarian: its members carry no code, so
#   linkers that require safe exception handlers (/SAFESEH, the default of
#   32-bit Visual Studio builds) take it. lld-link writes it as the import
#   library of a stub DLL whose functions have the exports' stdcall symbols,
#   the way the Microsoft linker names them: _Name@N bound to Name (undecorated),
#   a decorated export bound to itself.
# - libQMCamera.dll.a for mingw, by GNU dlltool (its long-format members have
#   no safe-exception-handler marker, which GNU ld does not ask for).
# target is an INTERFACE library that links the mingw one; the custom target
# qmc_import_libraries builds both.
function(qmc_add_import_library target def dll)
    find_program(QMC_CLANG clang REQUIRED)
    find_program(QMC_LLD_LINK lld-link REQUIRED)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${def})
    file(STRINGS ${def} lines)
    set(gnuDef "LIBRARY QMCamera.dll\nEXPORTS\n")
    set(msvcDef "LIBRARY QMCamera.dll\nEXPORTS\n")
    set(stub "/* Generated from QMCamera.def: one function per export, with its stdcall symbol. */\n")
    foreach(line IN LISTS lines)
        if(NOT line MATCHES "^[ \t]*([A-Za-z0-9_@]+)[ \t]*=[ \t]*([A-Za-z0-9_]+)@([0-9]+)")
            continue()
        endif()
        set(exported ${CMAKE_MATCH_1})
        set(name ${CMAKE_MATCH_2})
        set(bytes ${CMAKE_MATCH_3})
        set(symbol "${name}@${bytes}")
        if(exported STREQUAL name)
            string(APPEND gnuDef "${symbol}\n")
            string(APPEND msvcDef "${name}\n")
        elseif(exported STREQUAL "_${symbol}")
            string(APPEND gnuDef "${symbol} == ${exported}\n")
            string(APPEND msvcDef "${exported}\n")
        else()
            message(FATAL_ERROR "${def}: export ${exported} is neither ${name} nor _${symbol}")
        endif()
        math(EXPR words "${bytes} / 4")
        set(params "void")
        if(words GREATER 0)
            set(params "")
            math(EXPR last "${words} - 1")
            foreach(i RANGE ${last})
                list(APPEND params "int a${i}")
            endforeach()
            list(JOIN params ", " params)
        endif()
        string(APPEND stub "int __stdcall ${name}(${params}) { return 0; }\n")
    endforeach()
    set(work ${CMAKE_BINARY_DIR}/import)
    file(MAKE_DIRECTORY ${work}/stub)
    foreach(kind gnu msvc stub)
        if(kind STREQUAL "stub")
            set(file ${work}/stub.c)
            set(text "${stub}")
        else()
            set(file ${work}/QMCamera-${kind}.def)
            set(text "${${kind}Def}")
        endif()
        file(WRITE ${file}.new "${text}")
        configure_file(${file}.new ${file} COPYONLY)
    endforeach()

    set(gnuLib ${CMAKE_BINARY_DIR}/bin/libQMCamera.dll.a)
    add_custom_command(OUTPUT ${gnuLib}
        COMMAND ${QMC_TRIPLE}-dlltool -d ${work}/QMCamera-gnu.def -l ${gnuLib} -k
        DEPENDS ${work}/QMCamera-gnu.def VERBATIM)
    set(msvcLib ${CMAKE_BINARY_DIR}/bin/QMCamera.lib)
    # The stub DLL keeps the real DLL's name (the import library names the
    # DLL after it) in a folder of its own.
    add_custom_command(OUTPUT ${msvcLib}
        COMMAND ${QMC_CLANG} --target=i686-pc-windows-msvc -ffreestanding -w -c ${work}/stub.c -o ${work}/stub.obj
        COMMAND ${QMC_LLD_LINK} /nologo /dll /noentry /nodefaultlib /machine:x86 /def:${work}/QMCamera-msvc.def
                ${work}/stub.obj /out:${work}/stub/QMCamera.dll /implib:${msvcLib}
        DEPENDS ${work}/QMCamera-msvc.def ${work}/stub.c VERBATIM)
    add_custom_target(qmc_import_libraries ALL DEPENDS ${gnuLib} ${msvcLib})
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${gnuLib})
    add_dependencies(${target} qmc_import_libraries ${dll})
endfunction()
