# GUI-free tests of the configuration logic.
ostrell_add_test(NAME config_address_rule_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/address_rule_test.cpp
                 LIBS ostrell_core GTest::gtest_main)
ostrell_add_test(NAME config_batch_plan_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/batch_plan_test.cpp
                 LIBS ostrell_core GTest::gtest_main)
ostrell_add_test(NAME config_address_texts_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/address_texts_test.cpp
                 LIBS ostrell_core GTest::gtest_main)
ostrell_add_test(NAME config_batch_assignment_test
                 SOURCES ${CMAKE_CURRENT_LIST_DIR}/batch_assignment_test.cpp
                 LIBS ostrell_core GTest::gtest_main)
ostrell_add_test(NAME config_address_check_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/address_check_test.cpp
                 LIBS ostrell_core GTest::gtest_main)
ostrell_add_test(NAME config_held_addresses_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/held_addresses_test.cpp
                 LIBS ostrell_core GTest::gtest_main)
