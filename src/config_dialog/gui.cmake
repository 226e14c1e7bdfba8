# Qt sources of this subsystem: the configuration dialog and its message boxes.
target_sources(ostrell_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/device_modify_commands.cpp
    ${CMAKE_CURRENT_LIST_DIR}/device_modify_dlg.cpp
    ${CMAKE_CURRENT_LIST_DIR}/device_modify_dlg.h
    ${CMAKE_CURRENT_LIST_DIR}/device_modify_layout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/input_blocker.cpp
    ${CMAKE_CURRENT_LIST_DIR}/message_box.cpp)
