# The configuration dialog offscreen, its senders recorded: no network, no root.
# Its devices come from the simulator's fleet generator; the simulator is a
# Linux program, so a Windows build compiles the generator, portable, alone.
if(WIN32)
    set(devsim_dir ${PROJECT_SOURCE_DIR}/tools/devsim)
    add_library(ostrell_devsim_fleet STATIC ${devsim_dir}/fleet_generator.cpp
                                            ${devsim_dir}/simulated_device.cpp)
    target_include_directories(ostrell_devsim_fleet PUBLIC ${devsim_dir})
    target_link_libraries(ostrell_devsim_fleet PUBLIC ostrell_discovery ostrell_platform
                          PRIVATE ostrell_warnings)
    set(fleet_lib ostrell_devsim_fleet)
else()
    set(fleet_lib ostrell_devsim_lib)
endif()
ostrell_add_test(NAME config_device_modify_dlg_test QT TIMEOUT 120
                 SOURCES ${CMAKE_CURRENT_LIST_DIR}/device_modify_dlg_test.cpp
                         ${CMAKE_CURRENT_LIST_DIR}/command_recorder.cpp
                         ${CMAKE_CURRENT_LIST_DIR}/command_recorder.h
                         ${CMAKE_CURRENT_LIST_DIR}/dialog_test_support.cpp
                         ${CMAKE_CURRENT_LIST_DIR}/dialog_test_support.h
                 LIBS ostrell_config_dialog ostrell_gui_common ${fleet_lib} Qt6::Test)

# The configuration dialog with its real senders against ostrell-devsim in the lab.
ostrell_add_test(NAME config_device_modify_dlg_lab_test LAB QT TIMEOUT 120
                 SOURCES ${CMAKE_CURRENT_LIST_DIR}/device_modify_dlg_lab_test.cpp
                         ${CMAKE_CURRENT_LIST_DIR}/dialog_test_support.cpp
                         ${CMAKE_CURRENT_LIST_DIR}/dialog_test_support.h
                 LIBS ostrell_config_dialog ostrell_gui_common Qt6::Test)

# Pictures of the dialog in both languages under Xvfb, saved in the build tree.
# Run in the lab like everything that could reach a network.
add_executable(config_dialog_screenshots ${CMAKE_CURRENT_LIST_DIR}/dialog_screenshots.cpp)
target_link_libraries(config_dialog_screenshots PRIVATE ostrell_config_dialog Qt6::Test ostrell_warnings)
# The device records of the list tests.
target_include_directories(config_dialog_screenshots PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
find_program(OSTRELL_XVFB_RUN xvfb-run)
# On the xcb platform: Linux only (the Windows window's pictures come from
# tests/windows).
if(OSTRELL_XVFB_RUN AND NOT WIN32)
    add_test(NAME config_dialog_screenshots
             COMMAND ${OSTRELL_LAB_SCRIPT} run -- ${OSTRELL_XVFB_RUN} -a -s "-screen 0 1280x1024x24"
                     $<TARGET_FILE:config_dialog_screenshots>)
    set_tests_properties(config_dialog_screenshots PROPERTIES
        LABELS "gui;lab"
        ENVIRONMENT "OSTRELL_SCREENSHOT_DIR=${PROJECT_BINARY_DIR}/screenshots;LANG=C.UTF-8;QT_QPA_PLATFORM=xcb")
endif()

# Wiping passwords held in QStrings and line edits.
ostrell_add_test(NAME config_secret_text_test QT
                 SOURCES ${CMAKE_CURRENT_LIST_DIR}/secret_text_test.cpp
                 LIBS ostrell_config_dialog)
