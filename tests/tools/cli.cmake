# Tests of ostrell-cli: the logic without a network, then the program in the lab.
set(cli_test_dir ${CMAKE_CURRENT_LIST_DIR}/cli)
foreach(name args output_formats password_source commands)
    ostrell_add_test(NAME cli_${name}_test SOURCES ${cli_test_dir}/${name}_test.cpp
                     LIBS ostrell_cli_lib GTest::gtest_main)
endforeach()
