# Tests of tools/options: the option word reader and the help layout that
# every program's command line goes through.
set(options_test_dir ${CMAKE_CURRENT_LIST_DIR}/options)
ostrell_add_test(NAME options_reader_test SOURCES ${options_test_dir}/option_reader_test.cpp
                 LIBS ostrell_tool_options GTest::gtest_main LABELS options)
ostrell_add_test(NAME options_help_test SOURCES ${options_test_dir}/option_help_test.cpp
                 LIBS ostrell_tool_options GTest::gtest_main LABELS options)
