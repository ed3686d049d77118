#pragma once
// Persistent data that answers from memory and records what was asked of it.
#include "device/EEPromData.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

class FakeEEPromData : public CEEPromData {
public:
    FakeEEPromData() : CEEPromData(nullptr) {}

    uint32_t sensorId = 0;
    std::map<std::string, int> results;  // status per operation, 0 by default
    std::vector<std::string> calls;

    int FormatHeader() override { return Op("FormatHeader"); }
    int WriteSN(const char*, uint32_t) override { return Op("WriteSN"); }
    int ReadSN(char*, uint32_t) override { return Op("ReadSN"); }
    int ReadFriendlyName(char name[32]) override { return Text("ReadFriendlyName", name); }
    int WriteFriendlyName(const char*) override { return Op("WriteFriendlyName"); }
    int ReadProductName(char text[32]) override { return Text("ReadProductName", text); }
    int WriteProductName(const char*) override { return Op("WriteProductName"); }
    int ReadInfoText(char text[32]) override { return Text("ReadInfoText", text); }
    int WriteInfoText(const char*) override { return Op("WriteInfoText"); }
    int ReadDeviceKindWord(uint32_t*) override { return Op("ReadDeviceKindWord"); }
    int WriteDeviceKindWord(uint32_t) override { return Op("WriteDeviceKindWord"); }
    int ReadPortType(char text[32]) override { return Text("ReadPortType", text); }
    int WritePortType(const char*) override { return Op("WritePortType"); }
    int ReadInfoWord(uint32_t*) override { return Op("ReadInfoWord"); }
    int WriteInfoWord(uint32_t) override { return Op("WriteInfoWord"); }
    int ReadSensorId(uint32_t* value) override
    {
        const int status = Op("ReadSensorId");
        if (status == 0)
            *value = sensorId;
        return status;
    }
    int WriteSensorId(uint32_t) override { return Op("WriteSensorId"); }
    int ReadParamBlock(DevicePropertyConfig*) override { return Op("ReadParamBlock"); }
    int WriteParamBlock(const DevicePropertyConfig*) override { return Op("WriteParamBlock"); }
    int WriteUserData(uint32_t, const void*, uint32_t) override { return Op("WriteUserData"); }
    int ReadUserData(uint32_t, void*, uint32_t) override { return Op("ReadUserData"); }
    int Flush() override { return Op("Flush"); }

private:
    int Op(const char* name)
    {
        calls.push_back(name);
        const auto it = results.find(name);
        return it == results.end() ? 0 : it->second;
    }
    int Text(const char* name, char out[32])
    {
        const int status = Op(name);
        if (status == 0)
            std::snprintf(out, 32, "%s", name);
        return status;
    }
};
