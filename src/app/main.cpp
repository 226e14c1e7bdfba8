#include "app/information_options.h"
#include "app/vandrel_app.h"

#include <cstdlib>
#include <iostream>
#include <span>

int main(int argc, char* argv[])
{
    if (const auto status = ostrell::AnswerInformationOption(
            std::span<char* const>(argv + (argc > 0 ? 1 : 0), argv + argc), std::cout)) {
        return *status;
    }
    // The window stops a search still running when it closes and waits for
    // its thread, so everything is torn down in order from here on.
    ostrell::CVandrelApp app(argc, argv);
    app.InitInstance();
    return EXIT_SUCCESS;
}
