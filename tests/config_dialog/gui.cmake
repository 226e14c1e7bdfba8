# The configuration dialog against the engine and ostrell-devsim in the lab.
ostrell_add_test(NAME config_device_modify_dlg_test LAB QT TIMEOUT 240
                 SOURCES ${CMAKE_CURRENT_LIST_DIR}/device_modify_dlg_test.cpp
                         ${CMAKE_CURRENT_LIST_DIR}/dialog_test_support.cpp
                         ${CMAKE_CURRENT_LIST_DIR}/dialog_test_support.h
                 LIBS ostrell_gui Qt6::Test)
