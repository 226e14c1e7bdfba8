# GUI-free sources of this subsystem: the address rule, the batch arithmetic and
# the record writes shared by the dialog and the command-line tool.
target_sources(ostrell_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/address_check.cpp
    ${CMAKE_CURRENT_LIST_DIR}/address_rule.cpp
    ${CMAKE_CURRENT_LIST_DIR}/batch_assignment.cpp
    ${CMAKE_CURRENT_LIST_DIR}/batch_plan.cpp
    ${CMAKE_CURRENT_LIST_DIR}/store_fields.cpp)
