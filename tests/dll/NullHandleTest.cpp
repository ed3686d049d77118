// Every export of the .def file called through the DLL with all arguments
// zero: a null handle (or null required pointer) is refused with -6, or a
// null image for the two exports that return one, and nothing crashes.
#include "DllUnderTest.h"
#include "HostPath.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Export {
    std::string name; // as exported
    int words;        // 32-bit argument words, from the @N of the symbol
};

std::vector<Export> DefExportsWithArgs()
{
    std::ifstream def(HostPathFromEnv("QMC_DEF"));
    std::vector<Export> out;
    bool inExports = false;
    std::string line;
    while (std::getline(def, line)) {
        line = line.substr(0, line.find(';'));
        std::istringstream words(line);
        std::string name, eq, symbol;
        if (!(words >> name))
            continue;
        if (name == "EXPORTS") {
            inExports = true;
            continue;
        }
        if (!inExports || !(words >> eq >> symbol))
            continue;
        const auto at = symbol.rfind('@');
        if (at == std::string::npos)
            continue;
        out.push_back({name, std::stoi(symbol.substr(at + 1)) / 4});
    }
    return out;
}

using W = uintptr_t;

// Calls a stdcall export with n zero words; the callee pops them.
uintptr_t CallWithZeros(FARPROC proc, int n)
{
    void* p = reinterpret_cast<void*>(proc);
    switch (n) {
    case 0: return reinterpret_cast<W(__stdcall*)()>(p)();
    case 1: return reinterpret_cast<W(__stdcall*)(W)>(p)(0);
    case 2: return reinterpret_cast<W(__stdcall*)(W, W)>(p)(0, 0);
    case 3: return reinterpret_cast<W(__stdcall*)(W, W, W)>(p)(0, 0, 0);
    case 4: return reinterpret_cast<W(__stdcall*)(W, W, W, W)>(p)(0, 0, 0, 0);
    case 5: return reinterpret_cast<W(__stdcall*)(W, W, W, W, W)>(p)(0, 0, 0, 0, 0);
    case 6: return reinterpret_cast<W(__stdcall*)(W, W, W, W, W, W)>(p)(0, 0, 0, 0, 0, 0);
    case 7: return reinterpret_cast<W(__stdcall*)(W, W, W, W, W, W, W)>(p)(0, 0, 0, 0, 0, 0, 0);
    case 8: return reinterpret_cast<W(__stdcall*)(W, W, W, W, W, W, W, W)>(p)(0, 0, 0, 0, 0, 0, 0, 0);
    case 12:
        return reinterpret_cast<W(__stdcall*)(W, W, W, W, W, W, W, W, W, W, W, W)>(p)(0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                                                     0, 0);
    default: ADD_FAILURE() << n << " argument words"; return 1;
    }
}

TEST(NullHandle, EveryExportRefusesNullArguments)
{
    DllUnderTest dll;
    ASSERT_NE(dll.Module(), nullptr) << dll.Path();
    // Answers 0 by design for a null buffer.
    const std::set<std::string> succeeds = {"CameraSdkGetVersionString"};
    const std::set<std::string> pointers = {"CameraGetImageBufferEx", "CameraGetImageInfo"};
    const auto exports = DefExportsWithArgs();
    ASSERT_FALSE(exports.empty());
    for (const Export& e : exports) {
        if (succeeds.count(e.name))
            continue;
        FARPROC proc = GetProcAddress(dll.Module(), e.name.c_str());
        ASSERT_NE(proc, nullptr) << e.name;
        const uintptr_t r = CallWithZeros(proc, e.words);
        if (pointers.count(e.name))
            EXPECT_EQ(r, 0u) << e.name;
        else
            EXPECT_EQ(static_cast<int>(r), -6) << e.name;
    }
}

} // namespace
