#pragma once
// Paths handed to the tests by CTest are host paths; under Wine the host's
// root is drive Z:.
#include <cstdlib>
#include <string>

inline std::string HostPathFromEnv(const char* name)
{
    const char* value = std::getenv(name);
    if (!value || !*value)
        return {};
    std::string path = value;
    if (path[0] == '/')
        path = "Z:" + path;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}
