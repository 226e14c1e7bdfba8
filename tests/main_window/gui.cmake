# Qt Test / GUI tests (ostrell_add_test ... QT)
ostrell_add_test(NAME main_window_device_table_model_test QT
                 SOURCES ${CMAKE_CURRENT_LIST_DIR}/device_table_model_test.cpp
                 LIBS ostrell_main_window Qt6::Test)
# The list pane's filter, row for row as the stock fixed-string filter.
ostrell_add_test(NAME main_window_device_row_filter_test QT
                 SOURCES ${CMAKE_CURRENT_LIST_DIR}/device_row_filter_test.cpp
                 LIBS ostrell_main_window Qt6::Test)
ostrell_add_test(NAME main_window_vandrel_dlg_test QT TIMEOUT 120
                 SOURCES ${CMAKE_CURRENT_LIST_DIR}/vandrel_dlg_test.cpp
                         ${CMAKE_CURRENT_LIST_DIR}/fake_search.h
                         ${CMAKE_CURRENT_LIST_DIR}/fake_window.h
                 LIBS ostrell_main_window Qt6::Test)
# The status label's tooltip: the last search's counters in the current language.
ostrell_add_test(NAME main_window_status_tooltip_test QT
                 SOURCES ${CMAKE_CURRENT_LIST_DIR}/status_tooltip_test.cpp
                 LIBS ostrell_main_window Qt6::Test)
# List -> "Search a subnet...": a directed search, and the words for bad input.
ostrell_add_test(NAME main_window_subnet_search_test QT
                 SOURCES ${CMAKE_CURRENT_LIST_DIR}/subnet_search_test.cpp
                 LIBS ostrell_main_window Qt6::Test)
ostrell_add_test(NAME main_window_vandrel_dlg_lab_test QT LAB TIMEOUT 120
                 SOURCES ${CMAKE_CURRENT_LIST_DIR}/vandrel_dlg_lab_test.cpp
                 LIBS ostrell_main_window Qt6::Test)
# The List menu, the filter, the notice line, F5, the remembered interface and
# the accessible names.
ostrell_add_test(NAME main_window_list_tools_test QT TIMEOUT 120
                 SOURCES ${CMAKE_CURRENT_LIST_DIR}/list_tools_test.cpp
                 LIBS ostrell_main_window ostrell_device_export Qt6::Test nlohmann_json::nlohmann_json)
target_include_directories(main_window_list_tools_test PRIVATE ${PROJECT_SOURCE_DIR}/fuzz)
# Sent changes against simulated devices that take, ignore and slowly carry
# them out.
ostrell_add_test(NAME main_window_change_confirmation_lab_test QT LAB TIMEOUT 120
                 SOURCES ${CMAKE_CURRENT_LIST_DIR}/change_confirmation_lab_test.cpp
                 LIBS ostrell_main_window Qt6::Test)
# The status label and the notice line as a screen reader reads them: the
# program on Xvfb with a session bus and the accessibility bus, its labels and
# their name-change events read through AT-SPI, in the lab with its fleet (the
# window searches). Needs dbus-run-session, Xvfb and the system Python with
# python3-pyatspi's GObject bindings (scripts/install-deps.sh).
if(NOT CMAKE_CROSSCOMPILING)
    find_program(OSTRELL_DBUS_RUN_SESSION dbus-run-session)
    find_program(OSTRELL_XVFB Xvfb)
    execute_process(COMMAND /usr/bin/python3 -c "import gi; gi.require_version('Atspi', '2.0')"
                    RESULT_VARIABLE atspi_check OUTPUT_QUIET ERROR_QUIET)
    if(OSTRELL_DBUS_RUN_SESSION AND OSTRELL_XVFB AND atspi_check EQUAL 0)
        add_test(NAME main_window_atspi_labels_test
                 COMMAND ${OSTRELL_LAB_SCRIPT} run --fleet -- ${OSTRELL_DBUS_RUN_SESSION} --
                         ${CMAKE_CURRENT_LIST_DIR}/atspi/run_read_labels.sh)
        set_tests_properties(main_window_atspi_labels_test PROPERTIES
            LABELS "gui;lab" TIMEOUT 120
            ENVIRONMENT "OSTRELL_BIN_DIR=${PROJECT_BINARY_DIR}/bin;LANG=C.UTF-8")
        # The sites' status text and offline mark, read the same way from the
        # window over stand-in sites (it sends nothing; the lab only keeps
        # every window check off the host's network).
        add_executable(main_window_atspi_sites_window ${CMAKE_CURRENT_LIST_DIR}/atspi/sites_window.cpp
                       ${CMAKE_CURRENT_LIST_DIR}/fake_sites.h)
        target_link_libraries(main_window_atspi_sites_window PRIVATE ostrell_main_window
                              ostrell_test_support ostrell_warnings)
        target_include_directories(main_window_atspi_sites_window PRIVATE ${CMAKE_CURRENT_LIST_DIR})
        add_test(NAME main_window_atspi_sites_test
                 COMMAND ${OSTRELL_LAB_SCRIPT} run -- ${OSTRELL_DBUS_RUN_SESSION} --
                         ${CMAKE_CURRENT_LIST_DIR}/atspi/run_read_labels.sh read_site_labels.py
                         main_window_atspi_sites_window)
        set_tests_properties(main_window_atspi_sites_test PROPERTIES
            LABELS "gui;lab" TIMEOUT 120
            ENVIRONMENT "OSTRELL_BIN_DIR=${PROJECT_BINARY_DIR}/bin;LANG=C.UTF-8")
    else()
        message(STATUS "main_window_atspi_labels_test left out: it needs dbus-run-session, Xvfb "
                       "and python3-pyatspi (scripts/install-deps.sh)")
    endif()
endif()
# Markup, direction and control characters in device texts, through every
# place the windows show them.
ostrell_add_test(NAME main_window_hostile_text_test QT
                 SOURCES ${CMAKE_CURRENT_LIST_DIR}/hostile_text_test.cpp
                 LIBS ostrell_main_window Qt6::Test)
# Rows that appear while a search runs, told by a stand-in search from its own thread.
ostrell_add_test(NAME main_window_live_search_test QT TIMEOUT 120
                 SOURCES ${CMAKE_CURRENT_LIST_DIR}/live_search_test.cpp
                         ${CMAKE_CURRENT_LIST_DIR}/fake_search.h
                         ${CMAKE_CURRENT_LIST_DIR}/fake_window.h
                 LIBS ostrell_main_window Qt6::Test)
# The sites in the window with a stand-in source: site entries, live rows,
# the Site column, the offline mark, looks, routed commands, a plan at one
# site and the route check.
ostrell_add_test(NAME main_window_site_rows_test QT
                 SOURCES ${CMAKE_CURRENT_LIST_DIR}/site_rows_test.cpp
                         ${CMAKE_CURRENT_LIST_DIR}/fake_sites.h
                 LIBS ostrell_main_window ostrell_plan_dialog Qt6::Test)
