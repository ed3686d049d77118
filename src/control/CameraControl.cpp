/*
 * Opens one camera, picks the settings it starts with, and takes it down again. Init attaches the
 * device, reads its capability and factory settings, lets ChooseParameters replace those with a
 * stored group, starts the stream, and sets up exposure, white balance and the image pipeline from
 * what the running sensor reports. m_Parameter is the live record and m_FactoryRecord the fallback
 * when a stored one cannot be read or streamed. UnInit runs the reverse: capture threads end
 * first, then the groups are written, and then stream, buffers, device link and frame pool go.
 * m_ApiMutex covers both paths and is released just around thread joins.
 */
#include "control/CameraControl.h"

#include "control/DebugLog.h"
#include "control/FrameBucket.h"
#include "control/IDeviceProvider.h"
#include "control/ParameterRecord.h"
#include "device/CapabilityBuilder.h"
#include "device/QMDevice.h"
#include "output/Display.h"
#include "ui/CameraConfigDialog.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kDefaultMethod = 1;          // AE metering, AWB and Bayer algorithm mode
constexpr std::size_t kSensorNameChars = 31;
constexpr uint32_t kResolutionMaskBits = 32;

// Statuses with which Init carries on. The two besides success mean the camera answered without
// usable device data: m_bDevValid stays false, and Init ends with an initialised but detached
// object instead of a plain failure.
bool CountsAsOpened(int status)
{
    return status == CAMERA_STATUS_SUCCESS || status == CAMERA_STATUS_PROPERTY_INVALID ||
           status == CAMERA_STATUS_DEVICE_DATA_MISSING;
}

} // namespace

// The dialog object is made here because ConfigDialog() dereferences the pointer without a test.
// Either processor may be null; InitProcessors and PostFrameTime check before use.
CameraControl::CameraControl(IDeviceProvider* owner, Processors processors)
    : CQMCamObject(owner), mExposure(std::move(processors.exposure)), mWb(std::move(processors.whiteBalance)),
      m_ConfigDialog(std::make_unique<CCameraConfigDialog>())
{
}

CameraControl::~CameraControl()
{
    CloseSettingPage(); // before anything the window's pages may be using goes
    UnInit();
    FreeCapabilityTables();
}

// Runs from ResetState and the destructor. Clearing the struct after the release leaves no stale
// table pointers for FindPreset or a second release to follow.
void CameraControl::FreeCapabilityTables()
{
    qmc::ReleaseCapabilityTables(&m_Capability);
    m_Capability = {};
}

// Brings the object to its state before any device data is read. Init calls it after attaching and
// before CameraGetCameraDevParam, which fills in what is cleared here; running it later would wipe
// the device's settings.
void CameraControl::ResetState()
{
    m_hCamThread.reset();
    m_pResizeBuffer.reset();
    m_nResizeBufferBytes = 0;
    m_pDisplayBuffer.reset();
    m_nDisplayBufferBytes = 0;
    mpRGBFrame.reset();
    m_nRGBFrameBytes = 0;

    std::memset(m_ImageFeatures, 0, sizeof(m_ImageFeatures));
    FreeCapabilityTables();
    m_PropertyConfig = {};
    m_Parameter = {};
    m_DevInfo = {};
    std::memset(m_szFirmware, 0, sizeof(m_szFirmware));
    m_bCallbackMode = false;
    m_bInit = false;
    m_bDevValid = false;
    m_bDisplayInit = false;
    m_nDisplayMode = 0;

    m_Parameter.aeMethod = kDefaultMethod;
    m_Parameter.awbMethod = kDefaultMethod;
    m_Parameter.bayerMode = kDefaultMethod;
    m_Parameter.image.triggerMode = kTriggerContinuous;

    mIsp.AllocateLutSlots();
    qmc::GetConfigDirectory(m_szConfigDir);
}

// Reads the device's own data and makes its factory image settings the current ones. Any failure
// of the read leaves m_bDevValid false, which Init uses to decide whether a stream is started.
int CameraControl::CameraGetCameraDevParam()
{
    const int status = GetCapability(&m_Capability, &m_DevInfo, &m_PropertyConfig, m_szFirmware);
    if (status == CAMERA_STATUS_PROPERTY_INVALID) {
        m_bDevValid = false;
        DebugLog(L"Please Write EEprom!!!!\n");
        return status;
    }
    if (status != CAMERA_STATUS_SUCCESS)
        return status;
    std::memcpy(m_ImageFeatures, m_Capability.imageFeatures, sizeof(m_ImageFeatures));
    m_Parameter.deviceKind = m_DevInfo.deviceKind;
    m_Parameter.bayerMode = m_PropertyConfig.bayerAlgorithmMode;
    // Must be set before the return below, since GetResolutionByIndex refuses every index while
    // the device data is not valid.
    m_bDevValid = true;
    m_Parameter.image = m_PropertyConfig.factorySettings;
    return GetResolutionByIndex(static_cast<int>(m_Parameter.image.resolutionIndex), &m_DefaultResolution, &m_Capability);
}

// Copies the resolution for an index into out, which is left untouched on any failure. A custom
// resolution of width 0 counts as not set.
int CameraControl::GetResolutionByIndex(int index, CameraResolution* out, const CameraCapability* cap)
{
    if (!out)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    if (!m_bDevValid)
        return CAMERA_STATUS_FAILED;
    if (index == kGroupSave) { // the custom resolution has the index 255 too
        if (m_Parameter.customResolution.width == 0)
            return CAMERA_STATUS_INVALID_ARGUMENT;
        *out = m_Parameter.customResolution;
        return CAMERA_STATUS_SUCCESS;
    }
    const CameraResolution* preset = FindPreset(index, cap);
    if (!preset)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    *out = *preset;
    return CAMERA_STATUS_SUCCESS;
}

// A preset needs both its bit in the property mask and an entry in the table. The bit wraps at 32:
// index 33 tests bit 1, but still needs an entry whose own index is 33. The result points into
// cap's table, so copy it before the tables are released.
const CameraResolution* CameraControl::FindPreset(int index, const CameraCapability* cap) const
{
    if (index < 0 || !cap || !(m_PropertyConfig.resolutionMask & (1u << (static_cast<uint32_t>(index) % kResolutionMaskBits))))
        return nullptr;
    for (uint32_t i = 0; cap->resolutions && i < cap->resolutionCount; ++i)
        if (cap->resolutions[i].index == static_cast<uint32_t>(index))
            return &cap->resolutions[i];
    return nullptr;
}

// Needs a started stream and runs before InitProcessors, which hands the limits set here to the
// exposure.
int CameraControl::CameraGetCameraSensorParam()
{
    GetSensorInfo(&m_SensorInfo);
    GetSensorCapability(&m_Capability.sensorCap.sensor);
    std::memset(m_DevInfo.sensorName, 0, sizeof(m_DevInfo.sensorName));
    // At most 31 characters are copied into the cleared field, so a description without a
    // terminator is not read past that length.
    std::memcpy(m_DevInfo.sensorName, m_SensorInfo.description,
                strnlen(m_SensorInfo.description, kSensorNameChars));
    const SensorCapability& sensor = m_Capability.sensorCap.sensor;
    CameraImageSettings& image = m_Parameter.image;
    // Narrows the stored gain range to the sensor's. With a stored range of 10 to 500 and a sensor
    // range of 16 to 400, the result is 16 to 400; a stored range already inside the sensor's is
    // kept.
    image.aeGainMax = std::min(image.aeGainMax, sensor.analogGainMax);
    image.aeGainMin = std::max(image.aeGainMin, sensor.analogGainMin);
    m_Capability.sensorCap.withDefault.defaultResolution = m_DefaultResolution;
    return CAMERA_STATUS_SUCCESS;
}

// The device's fields may be full and unterminated. Each buffer has one byte more than the
// kSerialBytes copied, so the cleared last byte ends the string. The buffers are members and are
// rewritten by the next call.
CameraNameSource CameraControl::NameSource()
{
    const char* fields[3] = {m_DevInfo.productName, m_DevInfo.friendlyName, m_DevInfo.serialNumber};
    for (int i = 0; i < 3; ++i) {
        std::memset(m_szNames[i], 0, sizeof(m_szNames[i]));
        std::memcpy(m_szNames[i], fields[i], strnlen(fields[i], kSerialBytes));
    }
    return {m_szNames[0], m_szNames[1], m_szNames[2]};
}

// Init step 5: the group file, the "SAVE" file or the factory settings.
int CameraControl::ChooseParameters(int paramMode, int group)
{
    // When Init calls, these are the mode and group of the factory settings, not of a stored file.
    // They are put back wherever the requested ones could not be used.
    const int savedMode = static_cast<int>(m_Parameter.image.paramNameMode);
    const int savedGroup = static_cast<int>(m_Parameter.image.paramGroup);
    m_ParamBuilder.Init(savedMode, NameSource(), m_Capability.savedNameFilesAllowed);

    if (group == kGroupSave) {
        // The factory image settings with the record's own defaults around them.
        qmc::SetDefaults(&m_Parameter);
        return CAMERA_STATUS_SUCCESS;
    }
    // Remembers who chose the group: it stays the caller's number for an explicit request, whose
    // failure is returned, and becomes kGroupSave where the "SAVE" file decides, whose failure
    // ends in factory settings.
    int firstGroup = group;
    int status;
    // Tested before kModeFromSave, so a mode of -1 with a group of -2 still takes the "SAVE" file
    // unchanged.
    if (paramMode == kLoadSave || group == kLoadSave) {
        firstGroup = kGroupSave;
        CameraParameterRecord rec;
        status = CameraGetParameter(kGroupSave, &rec);
        if (status == CAMERA_STATUS_SUCCESS)
            m_Parameter = rec;
    } else if (paramMode == kModeFromSave || group == kModeFromSave) {
        firstGroup = kGroupSave;
        CameraParameterRecord first;
        status = CameraGetParameter(kGroupSave, &first);
        if (status == CAMERA_STATUS_SUCCESS) {
            // Each of the two values comes from the "SAVE" file only if the caller passed -1 for
            // it. With mode -1, group 2 and a file holding mode 1 and group 0, group 2 is read
            // under mode 1.
            const int mode = paramMode == kModeFromSave ? static_cast<int>(first.image.paramNameMode) : paramMode;
            const int chosen = group == kModeFromSave ? static_cast<int>(first.image.paramGroup) : group;
            SetParameterMode(mode);
            CameraParameterRecord second;
            const int r = CameraGetParameter(chosen, &second);
            if (r == CAMERA_STATUS_SUCCESS) {
                m_Parameter = second;
                m_Parameter.image.paramNameMode = static_cast<uint32_t>(mode);
                m_Parameter.image.paramGroup = static_cast<uint32_t>(chosen);
            } else if (r == CAMERA_STATUS_PARAM_FILE_MISSING) {
                // The named group has no file yet, so the "SAVE" file's settings serve instead,
                // under the earlier mode and group. status is still success here, so the factory
                // fallback below is not reached.
                m_Parameter = first;
                m_Parameter.image.paramNameMode = static_cast<uint32_t>(savedMode);
                m_Parameter.image.paramGroup = static_cast<uint32_t>(savedGroup);
                SetParameterMode(savedMode);
            } else {
                status = r; // a group file that cannot be taken: the factory settings
            }
        }
    } else {
        status = SetParameterMode(paramMode);
        if (status != CAMERA_STATUS_SUCCESS) {
            DebugLog(L"CameraSetParameterMode fail!!!\n");
            return status;
        }
        // Read into a local record, so that a failed read leaves m_Parameter as it was.
        CameraParameterRecord rec;
        status = CameraGetParameter(group, &rec);
        if (status == CAMERA_STATUS_SUCCESS) {
            m_Parameter = rec;
            // The file's own mode and group are overwritten with the requested ones, because
            // SaveGroupsOnClose later writes to the group named in the record.
            m_Parameter.image.paramNameMode = static_cast<uint32_t>(paramMode);
            m_Parameter.image.paramGroup = static_cast<uint32_t>(group);
        }
    }
    if (status == CAMERA_STATUS_SUCCESS)
        return status;
    // A group the application chose must be the one it gets.
    if (firstGroup != kGroupSave) {
        DebugLog(L"CameraGetParameter fail!!!\n");
        return status;
    }
    // A stored "SAVE" file (or the group it names) that cannot be taken
    // never keeps the camera from opening: the factory settings are used,
    // and the files stay as they are until the application saves or loads.
    m_bKeepGroupFiles = status != CAMERA_STATUS_PARAM_FILE_MISSING;
    m_Parameter = m_FactoryRecord;
    qmc::SetDefaults(&m_Parameter);
    m_Parameter.image.paramNameMode = static_cast<uint32_t>(savedMode);
    m_Parameter.image.paramGroup = static_cast<uint32_t>(savedGroup);
    SetParameterMode(savedMode);
    DebugLog(L"===CameraGetParameter_0000:%x\n", group);
    return CAMERA_STATUS_SUCCESS;
}

void CameraControl::ChooseSensorMediaType() { m_Parameter.sensorMediaType = SensorMediaTypeFor(m_Parameter.sensorMediaType); }

SensorInitParam CameraControl::StreamParam() const
{
    SensorInitParam p{};
    p.resolution = m_CurResolution;
    p.frameSpeed = m_Parameter.image.frameSpeed;
    p.mediaType = m_Parameter.sensorMediaType;
    p.transferMode = m_Parameter.transferMode;
    return p;
}

// Depends on the sensor limits from CameraGetCameraSensorParam and on m_SensorRawMediaType, so
// Init calls it after both are known.
void CameraControl::InitProcessors()
{
    const CameraImageSettings& image = m_Parameter.image;
    if (mExposure)
        mExposure->CE_Init(m_Capability.sensorCap.sensor, image);
    if (mWb) {
        uint32_t limits[ICameraWhiteBalance::kGainLimitWords];
        std::memcpy(limits, m_Capability.wbGainLimits, sizeof(limits));
        mWb->CWB_Init(image, limits, m_ImageFeatures[2], m_ImageFeatures[1]);
    }
    mIsp.Init(image, m_ImageFeatures[0], static_cast<int32_t>(m_Parameter.bayerMode), m_SensorRawMediaType);
}

// Makes the sensor's frame time the longest exposure the automatic exposure may use. It posts
// nothing when the value is unchanged, the frame time cannot be read or there is no exposure
// object.
void CameraControl::PostFrameTime()
{
    double frameTime = 0.0;
    if (!mExposure || GetFrameTime(&frameTime) != CAMERA_STATUS_SUCCESS)
        return;
    if (frameTime != mExposure->CE_GetMaxExposure())
        mExposure->CE_PostMaxExposure(frameTime);
}

int CameraControl::Init(std::shared_ptr<CQMDevice> device, int paramMode, int group)
{
    std::lock_guard api(m_ApiMutex);
    m_bInit = false;
    m_bPlaying = false;
    int status = AttachDevice(std::move(device));
    if (status != CAMERA_STATUS_SUCCESS)
        return status;
    ResetState();

    status = CameraGetCameraDevParam();
    if (!CountsAsOpened(status)) {
        DebugLog(L"CameraGetCameraDevParam err:%d\n", status);
        DetachDevice();
        return CAMERA_STATUS_FAILED;
    }
    // Taken before ChooseParameters can replace the record; both factory fallbacks start from this
    // copy.
    m_FactoryRecord = m_Parameter;
    if (m_bDevValid) {
        status = ChooseParameters(paramMode, group);
        if (status != CAMERA_STATUS_SUCCESS) {
            DetachDevice();
            return status;
        }
    }
    ChooseSensorMediaType();
    // A stored index this camera does not offer, or a custom one without a size, falls back to the
    // default resolution. The index in the record is changed too, so that record and stream agree.
    if (GetResolutionByIndex(static_cast<int>(m_Parameter.image.resolutionIndex), &m_CurResolution, &m_Capability) !=
        CAMERA_STATUS_SUCCESS) {
        m_Parameter.image.resolutionIndex = m_DefaultResolution.index;
        m_CurResolution = m_DefaultResolution;
    }
    // The old pool's reader is removed while that pool still exists, as the next assignment may
    // destroy it.
    if (m_pFrameBucket && m_pFrameReader)
        m_pFrameBucket->RemoveReader(m_pFrameReader);
    m_pFrameBucket = std::make_shared<CFrameBucket>(kFrameBuffers);
    m_pFrameReader = m_pFrameBucket->AddReader();

    // A camera without its device data is handed out detached: it gets no stream.
    if (m_bDevValid) {
        SensorInitParam param = StreamParam();
        status = StartStream(&param);
        // One retry at most, and only if the factory settings differ from those that failed. The
        // parameter is built again because the fallback changed both the record and the current
        // resolution.
        if (status != CAMERA_STATUS_SUCCESS && UseFactoryAfterFailedOpen()) {
            param = StreamParam();
            status = StartStream(&param);
        }
        if (status != CAMERA_STATUS_SUCCESS) {
            DetachDevice();
            return status;
        }
        status = CameraGetCameraSensorParam();
        if (status != CAMERA_STATUS_SUCCESS) {
            DebugLog(L"CameraGetCameraSensorParam err:%d\n", status);
            StopStream();
            DetachDevice();
            return CAMERA_STATUS_FAILED;
        }
        // Asks for the format the started stream delivers, which the pipeline is then set up with.
        CameraFrameHead head{};
        GetImageInfo(&head);
        m_SensorRawMediaType = head.mediaType;
        InitProcessors();
        PostFrameTime();
    }
    m_bCallbackMode = false;
    m_bInit = true;
    DebugLog(L"CameraInit finish:%p\n", static_cast<void*>(this));
    // Both kinds of missing device data end here with the same code. m_bInit is already true, so
    // callers must not take this status for a failed Init.
    if (!m_bDevValid) {
        DebugLog(L"Please Write EEprom!!!!\n");
        DetachDevice();
        return CAMERA_STATUS_DEVICE_DATA_MISSING;
    }
    return CAMERA_STATUS_SUCCESS;
}

// The settings of a stored file passed their check but the stream did not
// open with them: the factory settings, once. False when they were in use.
bool CameraControl::UseFactoryAfterFailedOpen()
{
    CameraParameterRecord factory = m_FactoryRecord;
    qmc::SetDefaults(&factory);
    // Mode and group are copied over before the comparison, so a record that differs from the
    // factory one in these two fields alone counts as the same and causes no pointless retry.
    factory.image.paramNameMode = m_Parameter.image.paramNameMode;
    factory.image.paramGroup = m_Parameter.image.paramGroup;
    if (std::memcmp(&factory, &m_Parameter, sizeof(factory)) == 0)
        return false;
    DebugLog(L"stream open failed with the stored settings, factory settings used\n");
    m_Parameter = factory;
    ChooseSensorMediaType();
    m_Parameter.image.resolutionIndex = m_DefaultResolution.index;
    m_CurResolution = m_DefaultResolution;
    return true;
}

// The caller must hold the API mutex exactly once, as unlock gives up a single level of a
// recursive mutex. It is held again on return, but other calls may have run during the join, so
// state read earlier has to be checked again.
void CameraControl::StopCaptureThread(std::unique_lock<qmc::RecursiveMutex>& api)
{
    if (!m_hCamThread)
        return;
    DebugLog(L"m_hCamThread Exit = %p\n", static_cast<void*>(m_hCamThread.get()));
    m_bStopThread = true;
    // Taken out before the API mutex is let go, so that a Play meanwhile
    // starts a thread of its own instead of counting on this one.
    EndingThread ending{std::move(m_hCamThread), std::move(m_pCaptureState)};
    // The flag sits in the state shared with this one thread, so a thread started meanwhile with
    // its own state is not stopped by it.
    ending.state->stop = true;
    if (ending.thread->get_id() == std::this_thread::get_id()) {
        // From inside the callback: the thread cannot join itself; it gives
        // its frame back and ends once the callback returns.
        m_EndingThreads.push_back(std::move(ending));
    } else {
        // The thread takes the API mutex for every frame.
        api.unlock();
        ending.thread->join();
        api.lock();
    }
    DebugLog(L"Un QMCamera CamThread!!! = %p\n", static_cast<void*>(nullptr));
}

// Joins threads that were stopped from inside their own callback. The calling thread's own entry
// stays in the list, since a thread cannot join itself; UnInit detaches it.
void CameraControl::JoinEndingThreads(std::unique_lock<qmc::RecursiveMutex>& api)
{
    std::list<EndingThread> ending;
    for (auto it = m_EndingThreads.begin(); it != m_EndingThreads.end();) {
        // Taken before the splice, which moves the node to the other list; stepping on from it
        // afterwards would walk that list instead.
        const auto next = std::next(it);
        if (it->thread->get_id() != std::this_thread::get_id())
            ending.splice(ending.end(), m_EndingThreads, it);
        it = next;
    }
    if (ending.empty())
        return;
    // The threads being joined may still need the API mutex to finish. They were moved to a local
    // list first, so no other call can join them a second time.
    api.unlock();
    for (EndingThread& e : ending)
        e.thread->join();
    api.lock();
}

// With group 2 in use, both group 2 and the "SAVE" file are written, so a later open with -1 finds
// the group last used; with kGroupSave there is a single write. A camera that never finished Init
// writes nothing.
void CameraControl::SaveGroupsOnClose()
{
    if (!m_bInit || !m_bDevValid || m_bKeepGroupFiles)
        return;
    const int group = static_cast<int>(m_Parameter.image.paramGroup);
    SaveParameter(group);
    if (group != kGroupSave)
        SaveParameter(kGroupSave);
}

// Can run on a camera that was never opened or is already closed: the thread, reader and pool are
// tested first, and the groups are written only while m_bInit is set.
int CameraControl::UnInit()
{
    std::unique_lock api(m_ApiMutex);
    while (m_hCamThread) // a Play while one was joined started another
        StopCaptureThread(api);
    JoinEndingThreads(api);
    // Left is the calling thread, closing from inside its callback: once
    // that returns it must not touch the camera any more.
    for (EndingThread& e : m_EndingThreads) {
        // Set before the detach, so the thread finds the flag when its callback returns, by which
        // time the camera may be gone.
        e.state->detached = true;
        e.thread->detach();
    }
    m_EndingThreads.clear();
    // Off the keep-alive list before anything is taken down, so that no
    // reconnection can re-attach and restart a camera being destroyed.
    uint8_t lost = 1;
    // The exchange lets a single caller turn the flag from 1 to 0, so the camera is unregistered
    // once, and only if it was marked lost.
    if (m_bDevLost.compare_exchange_strong(lost, 0) && m_pOwner)
        m_pOwner->KLive_UnregisterDev(this);
    // Nothing changes the record any more: the groups are written as they are.
    SaveGroupsOnClose();
    // Cleared only after the groups are saved, because SaveGroupsOnClose writes nothing once it is
    // false.
    m_bInit = false;
    StopStream();

    m_pDisplay.reset();
    m_bDisplayInit = false;
    DebugLog(L"del m_pDisplayBuffer:%p\n", static_cast<void*>(m_pDisplayBuffer.get()));
    m_pDisplayBuffer.reset();
    m_nDisplayBufferBytes = 0;
    DebugLog(L"del m_pResizeBuffer:%p\n", static_cast<void*>(m_pResizeBuffer.get()));
    m_pResizeBuffer.reset();
    m_nResizeBufferBytes = 0;
    DebugLog(L"del mpRGBFrame:%p\n", static_cast<void*>(mpRGBFrame.get()));
    mpRGBFrame.reset();
    m_nRGBFrameBytes = 0;

    DetachDevice();
    // The reader is removed while the pool is still held. The pool is shared, so it lives on past
    // the reset if someone else holds it.
    if (m_pFrameBucket && m_pFrameReader)
        m_pFrameBucket->RemoveReader(m_pFrameReader);
    m_pFrameReader = nullptr;
    m_pFrameBucket.reset();
    api.unlock();
    DebugLog(L"CameraUninit finish\n");
    return CAMERA_STATUS_SUCCESS;
}
