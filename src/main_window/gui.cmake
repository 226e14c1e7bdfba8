# Qt sources of this subsystem: the main window, its list model and header,
# the interface chooser and the search hand-over.
target_sources(ostrell_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/device_list_header.cpp
    ${CMAKE_CURRENT_LIST_DIR}/device_table_model.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dialog_units.cpp
    ${CMAKE_CURRENT_LIST_DIR}/header_theme.cpp
    ${CMAKE_CURRENT_LIST_DIR}/interface_list.cpp
    ${CMAKE_CURRENT_LIST_DIR}/search_hand_over.cpp
    ${CMAKE_CURRENT_LIST_DIR}/search_worker.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vandrel_dlg.cpp)
