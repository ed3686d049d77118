#pragma once
// A party of the keep-alive passes: a camera that lost its device is asked,
// once per pass, whether one of the present devices is its own.
#include <list>
#include <memory>

class CQMDevice;

class CDevKeepAliveObj {
public:
    virtual ~CDevKeepAliveObj() = default;
    // Runs on the keep-alive worker with the keep-alive lock held.
    virtual int OnReconnect(std::list<std::shared_ptr<CQMDevice>>* /*present*/) { return 0; }
};
