# Tests of ostrell-flood: its logic without a network.
ostrell_add_test(NAME flood_logic_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/flood/flood_logic_test.cpp
                 LIBS ostrell_flood_lib GTest::gtest_main LABELS flood)


# A short endurance run on a hostile segment (a few searches through the
# engine, the window and the CLI under the flood); scripts/endurance.sh
# builds its own lab. The long run's figures come from the same script.
if(NOT CMAKE_CROSSCOMPILING)
    add_test(NAME endurance_short_lab_test
             COMMAND ${PROJECT_SOURCE_DIR}/scripts/endurance.sh --bin ${PROJECT_BINARY_DIR}/bin 3 2 3)
    set_tests_properties(endurance_short_lab_test PROPERTIES LABELS "flood;lab;gui" TIMEOUT 180)
endif()
