# Qt Test / GUI tests (ostrell_add_test ... QT)
ostrell_add_test(NAME main_window_device_table_model_test QT
                 SOURCES ${CMAKE_CURRENT_LIST_DIR}/device_table_model_test.cpp
                 LIBS ostrell_main_window Qt6::Test)
ostrell_add_test(NAME main_window_vandrel_dlg_test QT TIMEOUT 120
                 SOURCES ${CMAKE_CURRENT_LIST_DIR}/vandrel_dlg_test.cpp
                         ${CMAKE_CURRENT_LIST_DIR}/fake_search.h
                         ${CMAKE_CURRENT_LIST_DIR}/fake_window.h
                 LIBS ostrell_main_window Qt6::Test)
ostrell_add_test(NAME main_window_vandrel_dlg_lab_test QT LAB TIMEOUT 120
                 SOURCES ${CMAKE_CURRENT_LIST_DIR}/vandrel_dlg_lab_test.cpp
                 LIBS ostrell_main_window Qt6::Test)
# The List menu, the filter, the notice line, F5, the remembered interface and
# the accessible names.
ostrell_add_test(NAME main_window_list_tools_test QT TIMEOUT 120
                 SOURCES ${CMAKE_CURRENT_LIST_DIR}/list_tools_test.cpp
                 LIBS ostrell_main_window Qt6::Test nlohmann_json::nlohmann_json)
target_include_directories(main_window_list_tools_test PRIVATE ${PROJECT_SOURCE_DIR}/fuzz)
# Sent changes against simulated devices that take, ignore and slowly carry
# them out.
ostrell_add_test(NAME main_window_change_confirmation_lab_test QT LAB TIMEOUT 120
                 SOURCES ${CMAKE_CURRENT_LIST_DIR}/change_confirmation_lab_test.cpp
                 LIBS ostrell_main_window Qt6::Test)
