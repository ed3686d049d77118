/* The device records of the public header, filled through their field names
 * by a C compiler; the C++ side checks where each value landed. */
#include "QMCamera.h"

void FillDeviceRecordsFromC(CameraDeviceInfo* info, CameraCapability* cap, CameraNameEntry* name,
                            CameraMediaTypeEntry* media)
{
    info->productName[0] = 'P';
    info->description[0] = 'D';
    info->sensorName[0] = 'S';
    info->linkWord = 0x11111111u;
    info->serialNumber[0] = 'N';
    info->structVersion = 0x1216;
    info->boardId = 0x2222;
    info->firmwareVersion = 0x3333;
    info->deviceKind = 0x44444444u;
    info->devicePath[0] = '\\';
    info->sensorId = 0x55555555u;
    info->inUse = 1;

    cap->saturationMin = 0x66666666u;
    cap->imageFeatures[0] = 0x77777777u;
    cap->triggerModes = name;
    cap->triggerModeCount = 0x88888888u;
    cap->sensorMediaTypes = media;
    cap->outputCount = 0x99999999u;
    cap->userDataSize = 0xAAAAAAAAu;
    cap->bayerAlgorithmCount = 0xBBBBBBBBu;
    cap->sensorCap.sensor.aeTargetMin = 0xCCCCCCCCu;
    cap->sensorCap.sensor.skipBinMask = 0xDDDDDDDDu;
    cap->sensorCap.withDefault.defaultResolution.width = 0xEEEEEEEEu;

    name->index = 3;
    name->name[0] = 'T';
    media->index = 4;
    media->mediaType = CAMERA_MEDIA_TYPE_BAYGR12;
}
