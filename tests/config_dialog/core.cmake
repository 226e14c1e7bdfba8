# GUI-free tests (ostrell_add_test ... )
