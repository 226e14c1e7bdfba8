# GUI-free sources of this subsystem: the language tables, the key-to-text map
# with switching and observers, and the stored language word.
target_sources(ostrell_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/lang_table.cpp
    ${CMAKE_CURRENT_LIST_DIR}/lang_map.cpp
    ${CMAKE_CURRENT_LIST_DIR}/lang.cpp
    ${CMAKE_CURRENT_LIST_DIR}/utf16.cpp
    ${CMAKE_CURRENT_LIST_DIR}/language_word.cpp)
