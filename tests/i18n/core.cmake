# GUI-free tests of the language machinery.
ostrell_add_test(NAME i18n_lang_table_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/lang_table_test.cpp
                 LIBS ostrell_i18n GTest::gtest_main)
ostrell_add_test(NAME i18n_lang_map_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/lang_map_test.cpp
                 LIBS ostrell_i18n GTest::gtest_main)
ostrell_add_test(NAME i18n_lang_switch_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/lang_switch_test.cpp
                 LIBS ostrell_i18n GTest::gtest_main)
# Its own process: it checks the state before any switch.
ostrell_add_test(NAME i18n_lang_initial_state_test
                 SOURCES ${CMAKE_CURRENT_LIST_DIR}/lang_initial_state_test.cpp LIBS ostrell_i18n GTest::gtest_main)
ostrell_add_test(NAME i18n_language_word_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/language_word_test.cpp
                 LIBS ostrell_i18n GTest::gtest_main)
ostrell_add_test(NAME i18n_lang_args_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/lang_args_test.cpp
                 LIBS ostrell_i18n GTest::gtest_main)
