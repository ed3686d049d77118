/*
 * Keeps the DLL named by QMC_DLL loaded for the object's lifetime and looks up its exports by
 * name; fetched pointers must not be used after the object is gone.
 */
#pragma once
// Loads the built QMCamera.dll (path from CTest) and resolves its exports.
#include "HostPath.h"

#include <windows.h>

#include <string>

class DllUnderTest {
public:
    DllUnderTest() : m_path(HostPathFromEnv("QMC_DLL")) { m_module = LoadLibraryA(m_path.c_str()); }
    ~DllUnderTest()
    {
        if (m_module)
            FreeLibrary(m_module);
    }
    // A copy would release the same module a second time.
    DllUnderTest(const DllUnderTest&) = delete;
    DllUnderTest& operator=(const DllUnderTest&) = delete;

    HMODULE Module() const { return m_module; }
    const std::string& Path() const { return m_path; }

    template <class Fn>
    Fn Get(const char* name) const
    {
        return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(m_module, name)));
    }

private:
    std::string m_path;
    HMODULE m_module = nullptr;
};
