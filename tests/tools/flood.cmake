# Tests of ostrell-flood: its logic without a network.
ostrell_add_test(NAME flood_logic_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/flood/flood_logic_test.cpp
                 LIBS ostrell_flood_lib GTest::gtest_main LABELS flood)

