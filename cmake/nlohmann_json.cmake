# nlohmann/json, header-only: the device simulator, the tests, and the
# bounded readers of outside JSON (site plans, a site agent's commands). A
# cross build cannot take /usr/include as a whole (its C headers are
# Linux's), so it gets a directory holding nothing but nlohmann/.
if(CMAKE_CROSSCOMPILING)
    set(json_include ${PROJECT_BINARY_DIR}/cross-include)
    file(MAKE_DIRECTORY ${json_include})
    if(NOT EXISTS ${json_include}/nlohmann)
        file(CREATE_LINK /usr/include/nlohmann ${json_include}/nlohmann SYMBOLIC)
    endif()
    add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
    set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES ${json_include})
else()
    find_package(nlohmann_json 3 REQUIRED)
endif()
