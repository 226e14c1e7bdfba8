# GUI-free tests of the device list logic.
foreach(name cell_texts change_confirmation device_list device_marks comparisons device_page_url
             page_caution status_text)
    ostrell_add_test(NAME main_window_${name}_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/${name}_test.cpp
                     LIBS ostrell_core GTest::gtest_main)
endforeach()
