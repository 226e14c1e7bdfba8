# Tests of ostrell-devsim: its logic without a network, then the program on the
# wire inside the lab, driven by a bare UDP client.
set(devsim_test_dir ${CMAKE_CURRENT_LIST_DIR}/devsim)
ostrell_add_test(NAME devsim_logic_test SOURCES ${devsim_test_dir}/devsim_logic_test.cpp
                 LIBS ostrell_devsim_lib GTest::gtest_main LABELS devsim)
ostrell_add_test(NAME devsim_lab_test
                 SOURCES ${devsim_test_dir}/devsim_lab_test.cpp ${devsim_test_dir}/raw_udp_client.cpp
                 LIBS ostrell_devsim_lib GTest::gtest_main LABELS devsim LAB TIMEOUT 120)
add_dependencies(devsim_lab_test ostrell-devsim)
# scripts/lab.sh itself; it builds labs of its own, so it does not run in one.
ostrell_add_test(NAME lab_script_test SOURCES ${devsim_test_dir}/lab_script_test.cpp
                 LIBS GTest::gtest_main LABELS devsim TIMEOUT 120)
add_dependencies(lab_script_test ostrell-devsim)
