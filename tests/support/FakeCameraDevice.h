/*
 * Plays a camera that can be opened, on top of FakeDevice. The constructor fills public tables and
 * records, which a test can change before the code under test fetches them through the getters.
 * The overrides log into a second call list with its own results, while calls not overridden here
 * still land in the base's list. Program, Ops, Count and Forget cover both lists, so tests should
 * prefer them to the base's SetResult, CallsTo and ClearCalls.
 */
#pragma once
// A recording fake device that a camera control can open: it hands out a
// capability with its tables, a device record, a property block with the
// factory settings, a sensor record and frame times, and records the stream,
// IO, trigger and sensor calls that the camera makes.
#include "FakeDevice.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class FakeCameraDevice : public FakeDevice {
public:
    static constexpr uint32_t kDeviceKind = 0x1001;
    static constexpr uint32_t kRawType = CAMERA_MEDIA_TYPE_BAYGR8;
    static constexpr uint32_t kOtherRawType = CAMERA_MEDIA_TYPE_BAYGR12;
    static constexpr double kFrameTimeUs = 33333.0;
    static constexpr double kLineTimeUs = 20.0;

    explicit FakeCameraDevice(const char* serial = "SN-0001", const char* path = "\\\\?\\usb#fake#1")
        : FakeDevice(path)
    {
        // The serial goes into the base's member and into info, so both places name the same
        // camera.
        SetSerialNumber(serial);
        std::snprintf(info.productName, sizeof(info.productName), "%s", "QM-Fake");
        std::snprintf(info.friendlyName, sizeof(info.friendlyName), "%s", "Bench camera");
        std::snprintf(info.serialNumber, sizeof(info.serialNumber), "%s", serial);
        info.deviceKind = kDeviceKind;

        // Each preset halves the one before: 1280x960, 640x480, 320x240. The crop size equals the
        // full size.
        for (uint32_t i = 0; i < 3; ++i) {
            CameraResolution r{};
            r.index = i;
            std::snprintf(r.name, sizeof(r.name), "%ux%u", 1280u >> i, 960u >> i);
            r.width = r.cropWidth = 1280u >> i;
            r.height = r.cropHeight = 960u >> i;
            resolutions.push_back(r);
        }
        mediaTypes = {{0, "BAYGR8", kRawType}, {1, "BAYGR12", kOtherRawType}};

        config.valid = 1;
        config.resolutionMask = 0x3; // preset 2 is listed but not allowed
        config.bayerAlgorithmMode = 1;
        config.outputCount = 0;
        config.inputCount = 0;
        CameraImageSettings& f = config.factorySettings;
        f.exposureUs = 10000.0;
        f.analogGain = 1500;
        f.aeGainMin = 500;
        f.aeGainMax = 64000;
        f.wbGain[0] = f.wbGain[1] = f.wbGain[2] = 128;
        f.resolutionIndex = 0;
        f.outputMediaType = CAMERA_MEDIA_TYPE_BGR8;
        f.gamma = 100;
        f.lutContrast = 100;
        f.lightFrequency = 1;
        f.blackLevel = 4;
        f.aeWindow[2] = f.aeWindow[3] = -1;
        f.wbWindow[2] = f.wbWindow[3] = -1;

        // This range ends at 16000 while the factory aeGainMax is 64000, so the two limits differ.
        // The factory analogGain of 1500 lies within both.
        sensor.analogGainMin = 1000;
        sensor.analogGainMax = 16000;
        sensor.exposureLinesMin = 2;
        sensor.widthMax = 1280;
        sensor.heightMax = 960;
        std::snprintf(sensorInfo.description, sizeof(sensorInfo.description), "%s", "CMOS_1.2M");
        // Matches the first entry of mediaTypes, so the frame head agrees with the default raw
        // format.
        head.mediaType = kRawType;
    }

    // What GetCapability hands out; -58 when the block is not valid.
    CameraDeviceInfo info{};
    DevicePropertyConfig config{};
    std::vector<CameraResolution> resolutions;
    std::vector<CameraMediaTypeEntry> mediaTypes;
    SensorCapability sensor{};
    SensorInfo sensorInfo{};
    CameraFrameHead head{};
    double frameTimeUs = kFrameTimeUs;
    // The last stream opening's parameters.
    SensorInitParam lastStream{};

    int GetCapability(CameraCapability* cap, CameraDeviceInfo* out, DevicePropertyConfig* cfg, char* fw) override
    {
        // A programmed failure returns before anything is written. cap must not be null, while the
        // other three outputs may be.
        const int status = Record("GetCapability");
        if (status != 0)
            return status;
        // Copied before the validity check, so the caller receives the block even when it is
        // rejected. The remaining outputs are then left alone.
        if (cfg)
            *cfg = config;
        if (config.valid != 1)
            return CAMERA_STATUS_PROPERTY_INVALID;
        // Copies only the first kDeviceInfoBodyBytes, so whatever follows them in the caller's
        // record is kept.
        if (out)
            std::memcpy(out, &info, kDeviceInfoBodyBytes);
        // The caller's buffer must hold 32 bytes.
        if (fw)
            std::snprintf(fw, 32, "%s", "v1.0.0.0");
        // Tables as the builder makes them: allocated once, kept while set.
        if (!cap->resolutions && !resolutions.empty()) {
            // The array belongs to the holder of cap, who has to release it with delete[]; this
            // class does not keep the pointer. On the first call the pointer in cap must be null.
            cap->resolutions = new CameraResolution[resolutions.size()];
            std::copy(resolutions.begin(), resolutions.end(), cap->resolutions);
        }
        cap->resolutionCount = static_cast<uint32_t>(resolutions.size());
        if (!cap->sensorMediaTypes && !mediaTypes.empty()) {
            cap->sensorMediaTypes = new CameraMediaTypeEntry[mediaTypes.size()];
            std::copy(mediaTypes.begin(), mediaTypes.end(), cap->sensorMediaTypes);
        }
        cap->sensorMediaTypeCount = static_cast<uint32_t>(mediaTypes.size());
        std::memcpy(cap->imageFeatures, config.imageFeatures, sizeof(cap->imageFeatures));
        std::memcpy(cap->wbGainLimits, config.wbGainLimits, sizeof(cap->wbGainLimits));
        cap->outputCount = config.outputCount;
        cap->inputCount = config.inputCount;
        cap->savedNameFilesAllowed = config.savedNameFilesAllowed;
        cap->userDataSize = config.userDataSize;
        return CAMERA_STATUS_SUCCESS;
    }

    int GetSN(char sn[32]) override
    {
        // A programmed status hides the base's answer; otherwise the base fills sn and its result
        // is returned.
        const int status = Record("GetSN");
        return status != 0 ? status : FakeDevice::GetSN(sn);
    }
    int OpenStream(FrameBucketWriter*, const SensorInitParam* p) override
    {
        // Stored before the result is looked up, so a test can inspect the parameters even when
        // the opening is programmed to fail.
        if (p)
            lastStream = *p;
        // A null p is logged as three zeros. With the first preset and the default raw type, the
        // log starts with 1280 and kRawType.
        return Record("OpenStream", {p ? p->resolution.width : 0, p ? p->mediaType : 0, p ? p->transferMode : 0});
    }
    // Unlike GetCapability, this getter and the four after it fill the output even when a failure
    // status is programmed.
    int GetSensorInfo(SensorInfo* out) override
    {
        if (out)
            *out = sensorInfo;
        return Record("GetSensorInfo");
    }
    int GetSensorCapability(SensorCapability* out) override
    {
        if (out)
            *out = sensor;
        return Record("GetSensorCapability");
    }
    int GetImageInfo(CameraFrameHead* out) override
    {
        if (out)
            *out = head;
        return Record("GetImageInfo");
    }
    int GetFrameTime(double* us) override
    {
        if (us)
            *us = frameTimeUs;
        return Record("GetFrameTime");
    }
    int GetExposureLineTime(double* us) override
    {
        if (us)
            *us = kLineTimeUs;
        return Record("GetExposureLineTime");
    }
    // The log holds integers, so the fraction is cut off: 10000.7 is recorded as 10000.
    int SetExposureTime(double us) override { return Record("SetExposureTime", {static_cast<int64_t>(us)}); }
    int SetAnalogGain(uint32_t gain) override { return Record("SetAnalogGain", {gain}); }
    int SetBlackLevel(uint8_t level) override { return Record("SetBlackLevel", {level}); }
    int Img_Enable() override { return Record("Img_Enable"); }
    int Img_Disable() override { return Record("Img_Disable"); }
    int SetTriggerMode(uint32_t mode) override { return Record("SetTriggerMode", {mode}); }
    int SetTransPacketSize(uint32_t size) override { return Record("SetTransPacketSize", {size}); }

    // Results for the operations of both this fake and the recording base.
    void Program(const std::string& op, int status)
    {
        // Setting the status on both sides means a test need not know which class overrides op.
        SetResult(op, status);
        std::lock_guard lock(m_CallLock);
        m_OwnResults[op] = status;
    }
    // Calls to op, whichever of the two fakes recorded them.
    std::vector<Call> Ops(const std::string& op)
    {
        // The base's calls come first and this class's after them, so the order says nothing about
        // time across the two lists. The result is a copy and survives Forget.
        std::vector<Call> out = CallsTo(op);
        std::lock_guard lock(m_CallLock);
        for (const auto& c : m_OwnCalls)
            if (c.op == op)
                out.push_back(c);
        return out;
    }
    size_t Count(const std::string& op) { return Ops(op).size(); }
    // Programmed results stay in force. A test can drop the calls made while opening and then
    // check only the later ones.
    void Forget()
    {
        ClearCalls();
        std::lock_guard lock(m_CallLock);
        m_OwnCalls.clear();
    }

private:
    // The base's Record is private, which is why this class needs its own log. The call is logged
    // before its result is looked up, so failed calls appear too, and an operation without a
    // programmed result returns 0.
    int Record(const char* op, std::initializer_list<int64_t> args = {})
    {
        std::lock_guard lock(m_CallLock);
        m_OwnCalls.push_back({op, args});
        const auto it = m_OwnResults.find(op);
        return it == m_OwnResults.end() ? 0 : it->second;
    }
    // Guards m_OwnCalls and m_OwnResults only. The public tables and the base's log are accessed
    // without it. The mutex is not recursive, so nothing that runs under it may call Record.
    std::mutex m_CallLock;
    std::vector<Call> m_OwnCalls;
    std::map<std::string, int> m_OwnResults;
};
