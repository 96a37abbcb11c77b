/*
 * Runs the server and exits with its result.
 */
#include "refserver/RefServer.h"

#include <string_view>
#include <vector>

int main(int argc, char** argv) {
    // Skips argv[0], the program name.
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    return refserver::runServer(arguments);
}
