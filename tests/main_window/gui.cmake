# Qt Test / GUI tests (ostrell_add_test ... QT)
ostrell_add_test(NAME main_window_device_table_model_test QT
                 SOURCES ${CMAKE_CURRENT_LIST_DIR}/device_table_model_test.cpp
                 LIBS ostrell_gui Qt6::Test)
ostrell_add_test(NAME main_window_vandrel_dlg_test QT TIMEOUT 120
                 SOURCES ${CMAKE_CURRENT_LIST_DIR}/vandrel_dlg_test.cpp
                         ${CMAKE_CURRENT_LIST_DIR}/fake_search.h
                 LIBS ostrell_gui Qt6::Test)
ostrell_add_test(NAME main_window_vandrel_dlg_lab_test QT LAB TIMEOUT 120
                 SOURCES ${CMAKE_CURRENT_LIST_DIR}/vandrel_dlg_lab_test.cpp
                 LIBS ostrell_gui Qt6::Test)
