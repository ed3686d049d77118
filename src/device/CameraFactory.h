#pragma once
// Finds the present cameras and hands them out opened and answering.
#include <list>
#include <memory>
#include <vector>

class CQMDevice;

class CCameraFactory {
public:
    virtual ~CCameraFactory() = default;
    // Appends every present device.
    virtual int EnumerateAll(std::vector<std::shared_ptr<CQMDevice>>& devices) = 0;
    // Appends the present devices whose path no device of the list holds.
    virtual int EnumerateNew(std::list<std::shared_ptr<CQMDevice>>& devices) = 0;
};
