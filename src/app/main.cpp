#include "app/information_options.h"
#include "app/vandrel_app.h"
#include "main_window/search_worker.h"

#include <cstdlib>
#include <iostream>
#include <span>

int main(int argc, char* argv[])
{
    if (const auto status = ostrell::AnswerInformationOption(
            std::span<char* const>(argv + (argc > 0 ? 1 : 0), argv + argc), std::cout)) {
        return *status;
    }
    {
        ostrell::CVandrelApp app(argc, argv);
        app.InitInstance();
    }
    // A search still running when the window closed has its result dropped;
    // ending here, without static destruction, keeps the discovery engine from
    // being torn down under its thread and ends the process at once.
    if (ostrell::RunningSearchWorkers() > 0) {
        std::quick_exit(EXIT_SUCCESS);
    }
    return EXIT_SUCCESS;
}
