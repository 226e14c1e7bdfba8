# GUI-free sources of this subsystem: the row model with its merge, cell texts,
# comparisons and sorting, and the device page address.
target_sources(ostrell_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/cell_texts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/comparisons.cpp
    ${CMAKE_CURRENT_LIST_DIR}/device_list.cpp
    ${CMAKE_CURRENT_LIST_DIR}/device_page_url.cpp)
