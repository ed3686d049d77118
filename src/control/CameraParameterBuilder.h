#pragma once
// Names a camera's parameter files: the configuration folder, a name chosen
// by the name mode (product name, friendly name or serial number) and the
// group, as "<dir>/<name>_Cfg_<group>.bin".

#include "QMCamera.h"

#include <cstddef>
#include <cstdint>

// The texts a camera can be named by, each terminated (the device record's
// 32-byte fields need a bounded copy first). A null text counts as empty.
struct CameraNameSource {
    const char* productName;
    const char* friendlyName;
    const char* serialNumber;
};

class CameraParameterBuilder {
public:
    static constexpr size_t kNameBytes = 64;
    static constexpr size_t kPathBytes = 256; // paths are 255 characters at most
    static constexpr int kModeProduct = 0;
    static constexpr int kModeFriendly = 1;
    static constexpr int kModeSerial = 2;
    static constexpr int kModeCustom = 3;     // needs the capability's permission
    static constexpr int kGroupCount = 4;     // "A" to "D"
    static constexpr int kGroupSave = 255;    // "SAVE"

    CameraParameterBuilder() = default;
    virtual ~CameraParameterBuilder() = default;

    // Name mode as SetNameMode, falling back to the product name; then the
    // permission for name mode 3 (for later calls) and the saved name.
    void Init(int mode, const CameraNameSource& names, uint32_t permission);
    int SetNameMode(int mode, const CameraNameSource& names);
    int SetGroup(int group);

    // Writes the group's file; 0, -6 for a refused group, -1 when the file
    // could not be written.
    int Save(const char* dir, CameraParameterRecord* rec, int group,
             const uint16_t* lutR, const uint16_t* lutG, const uint16_t* lutB);
    // Reads the group's file; -6 refused group, -23 no file, -1 unreadable.
    // lastPathOut, when not null, takes the path (kPathBytes).
    int Load(int group, const char* dir, char* lastPathOut, CameraParameterRecord* out,
             uint16_t* lutR, uint16_t* lutG, uint16_t* lutB);

    // The path of the current name and group under dir. The name is made
    // safe for one file name inside dir; false when there is no dir or the
    // path would not fit.
    bool BuildPath(const char* dir, char (&out)[kPathBytes]) const;

    int NameMode() const { return static_cast<int>(m_nNameMode); }
    const char* Name() const { return m_szName; }
    int Group() const { return static_cast<int>(m_nGroup); }
    const char* GroupText() const { return m_szGroupText; }

private:
    uint32_t m_nNameMode = 0;
    char m_szName[kNameBytes] = {};
    uint32_t m_nGroup = 0;
    char m_szGroupText[kNameBytes] = {};
    char m_szSavedName[kNameBytes] = {}; // the product name, used for "SAVE"
    uint32_t m_nPermission = 0;
};
