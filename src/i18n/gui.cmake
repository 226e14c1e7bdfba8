# Qt sources of this subsystem: the About box and Qt's own translation
# following the language.
target_sources(ostrell_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/about_dlg.cpp
    ${CMAKE_CURRENT_LIST_DIR}/qt_translation.cpp)
