# GoogleTest for the build. A native build uses the system's packaged
# libraries; a cross build compiles Debian's googletest source package
# (/usr/src/googletest) with the cross compiler.
if(CMAKE_CROSSCOMPILING)
    set(OSTRELL_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for a cross build")
    if(NOT EXISTS ${OSTRELL_GOOGLETEST_SOURCE}/CMakeLists.txt)
        message(FATAL_ERROR "GoogleTest sources not found in ${OSTRELL_GOOGLETEST_SOURCE} "
                            "(Debian package googletest)")
    endif()
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
    # Third-party code: its own flags, none of our warnings, no unity build.
    set(saved_unity ${CMAKE_UNITY_BUILD})
    set(CMAKE_UNITY_BUILD OFF)
    add_subdirectory(${OSTRELL_GOOGLETEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL
                     SYSTEM)
    set(CMAKE_UNITY_BUILD ${saved_unity})
    # Its CMake files define the GTest:: names the tests link.
else()
    find_package(GTest REQUIRED)
endif()
