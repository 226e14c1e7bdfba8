# Qt Test / GUI tests (ostrell_add_test ... QT)
