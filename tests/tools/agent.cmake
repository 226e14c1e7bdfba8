# ostrell-agent: its logic without a broker, then sites in the lab with a
# broker, agents and simulated fleets.
set(agent_test_dir ${CMAKE_CURRENT_LIST_DIR}/agent)
ostrell_add_test(NAME agent_site_agent_test SOURCES ${agent_test_dir}/site_agent_test.cpp
                 LIBS ostrell_agent_lib nlohmann_json::nlohmann_json GTest::gtest_main)
ostrell_add_test(NAME agent_lab_test SOURCES ${agent_test_dir}/agent_lab_test.cpp
                 LIBS ostrell_site_lab_support GTest::gtest_main LAB TIMEOUT 300)
add_dependencies(agent_lab_test ostrell-agent ostrell-devsim)
# A minute of cut link is the case itself; it runs beside the other lab tests.
ostrell_add_test(NAME agent_fault_lab_test SOURCES ${agent_test_dir}/agent_fault_lab_test.cpp
                 LIBS ostrell_site_lab_support GTest::gtest_main LAB
                      TIMEOUT 300)
add_dependencies(agent_fault_lab_test ostrell-agent ostrell-devsim ostrell-cli)
