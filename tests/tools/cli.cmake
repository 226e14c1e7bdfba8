# Tests of ostrell-cli: the logic without a network, then the program in the lab.
set(cli_test_dir ${CMAKE_CURRENT_LIST_DIR}/cli)
foreach(name args password_source commands plan_commands live_commands
             search_stats)
    ostrell_add_test(NAME cli_${name}_test SOURCES ${cli_test_dir}/${name}_test.cpp
                     LIBS ostrell_cli_lib nlohmann_json::nlohmann_json GTest::gtest_main
                          BOTH_CODE_PAGES)
endforeach()

if(WIN32)
    set(cli_process_source ${cli_test_dir}/cli_process_win.cpp)
else()
    set(cli_process_source ${cli_test_dir}/cli_process_posix.cpp)
endif()
ostrell_add_test(NAME cli_doctor_command_test SOURCES ${cli_test_dir}/doctor_command_test.cpp
                 LIBS ostrell_cli_lib nlohmann_json::nlohmann_json GTest::gtest_main)

ostrell_add_test(NAME cli_lab_test SOURCES ${cli_test_dir}/cli_lab_test.cpp ${cli_process_source}
                 LIBS ostrell_cli_lib nlohmann_json::nlohmann_json GTest::gtest_main LAB TIMEOUT 120)
add_dependencies(cli_lab_test ostrell-cli)
ostrell_add_test(NAME cli_names_lab_test
                 SOURCES ${cli_test_dir}/cli_names_lab_test.cpp ${cli_process_source}
                 LIBS ostrell_discovery nlohmann_json::nlohmann_json GTest::gtest_main LAB
                      BOTH_CODE_PAGES)
add_dependencies(cli_names_lab_test ostrell-cli)
if(WIN32)
    # Under Wine a socket's receive buffer is capped by Linux's net.core.rmem_max
    # (Wine asks with SO_RCVBUF), far below the 16 MiB that a burst of 5000
    # replies needs and that Windows grants.
    set_property(TEST cli_lab_test APPEND PROPERTY ENVIRONMENT "GTEST_FILTER=-CliLargeSiteLabTest.*")
    # Listings on a Windows console (Wine's, on a pseudo-terminal).
    add_test(NAME cli_console_lab_test
             COMMAND ${cli_test_dir}/cli_console_lab_test.sh $<TARGET_FILE:ostrell-cli>
                     ${OSTRELL_DEVSIM_PROGRAM})
    set_tests_properties(cli_console_lab_test PROPERTIES LABELS lab SKIP_RETURN_CODE 77
                         ENVIRONMENT "OSTRELL_WINE=${OSTRELL_WINE}")
else()
    # The prompt on a pseudo-terminal; a Windows console cannot be driven so under Wine.
    ostrell_add_test(NAME cli_prompt_lab_test
                     SOURCES ${cli_test_dir}/cli_prompt_lab_test.cpp ${cli_test_dir}/pty_program.cpp
                             ${cli_process_source}
                     LIBS ostrell_discovery nlohmann_json::nlohmann_json GTest::gtest_main LAB TIMEOUT 120)
    add_dependencies(cli_lab_test ostrell-devsim)
    add_dependencies(cli_names_lab_test ostrell-devsim)
    add_dependencies(cli_prompt_lab_test ostrell-cli ostrell-devsim)
    # Faults of real hosts and segments (ip, nft, a port held in the test process).
    ostrell_add_test(NAME cli_field_lab_test
                     SOURCES ${cli_test_dir}/cli_field_lab_test.cpp ${cli_process_source}
                     LIBS ostrell_devsim_lib nlohmann_json::nlohmann_json
                          GTest::gtest_main LAB TIMEOUT 180)
    add_dependencies(cli_field_lab_test ostrell-cli ostrell-devsim)
    # doctor against a firewall rule, a held port and a tunnel.
    ostrell_add_test(NAME cli_doctor_lab_test
                     SOURCES ${cli_test_dir}/cli_doctor_lab_test.cpp ${cli_process_source}
                     LIBS ostrell_discovery nlohmann_json::nlohmann_json GTest::gtest_main LAB
                     TIMEOUT 120)
    add_dependencies(cli_doctor_lab_test ostrell-cli ostrell-devsim)
    # Live output, early ends, watch and --confirm against simulators.
    ostrell_add_test(NAME cli_live_lab_test
                     SOURCES ${cli_test_dir}/cli_live_lab_test.cpp
                             ${cli_test_dir}/live_program_posix.cpp ${cli_process_source}
                     LIBS ostrell_discovery nlohmann_json::nlohmann_json GTest::gtest_main LAB
                     TIMEOUT 180)
    add_dependencies(cli_live_lab_test ostrell-cli ostrell-devsim)
    # Site plans applied to the simulator.
    ostrell_add_test(NAME cli_plan_lab_test
                     SOURCES ${cli_test_dir}/cli_plan_lab_test.cpp ${cli_process_source}
                     LIBS ostrell_discovery nlohmann_json::nlohmann_json GTest::gtest_main LAB TIMEOUT 120)
    add_dependencies(cli_plan_lab_test ostrell-cli ostrell-devsim)
endif()

# The console: three sites, each an agent with a simulated fleet, and a
# broker of the test's own. Each case waits for three agents and their first
# searches (about 8 s), and some for changes and confirmations at the agents'
# pace (searches every 2 s): about 95 s in all, beside the other lab tests.
if(OSTRELL_BUILD_SITES AND NOT WIN32)
    ostrell_add_test(NAME cli_site_commands_test SOURCES ${cli_test_dir}/site_commands_test.cpp
                     LIBS ostrell_cli_lib GTest::gtest_main)
    ostrell_add_test(NAME cli_sites_lab_test
                     SOURCES ${cli_test_dir}/cli_sites_lab_test.cpp ${cli_process_source}
                     LIBS ostrell_site_lab_support GTest::gtest_main LAB TIMEOUT 300)
    add_dependencies(cli_sites_lab_test ostrell-cli ostrell-agent ostrell-devsim)
endif()
