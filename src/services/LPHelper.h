#pragma once

#include <string>

// Facade over the analytics, remote-variable and advertising bridge of the platform shell.
class LPHelper {
public:
    // Diagnostic hook: the bridge discards the line.
    void printLog(const std::string&) const {}
};
