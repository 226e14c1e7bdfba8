# Tests of ostrell-cli: the logic without a network, then the program in the lab.
set(cli_test_dir ${CMAKE_CURRENT_LIST_DIR}/cli)
foreach(name args output_formats password_source commands)
    ostrell_add_test(NAME cli_${name}_test SOURCES ${cli_test_dir}/${name}_test.cpp
                     LIBS ostrell_cli_lib GTest::gtest_main)
endforeach()

find_package(nlohmann_json 3 REQUIRED)
ostrell_add_test(NAME cli_lab_test SOURCES ${cli_test_dir}/cli_lab_test.cpp ${cli_test_dir}/cli_process.cpp
                 ${cli_test_dir}/pty_program.cpp
                 LIBS ostrell_cli_lib nlohmann_json::nlohmann_json GTest::gtest_main LAB TIMEOUT 120)
add_dependencies(cli_lab_test ostrell-cli ostrell-devsim)
