# Qt Test / GUI tests (ostrell_add_test ... QT)
ostrell_add_test(NAME i18n_about_dlg_test QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/about_dlg_test.cpp
                 LIBS ostrell_i18n_qt ostrell_version Qt6::Test)
