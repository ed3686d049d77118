#pragma once
// A party of the keep-alive passes: a camera that lost its device is asked,
// once per pass, whether one of the present devices is its own.
#include <list>
#include <memory>

class CQMDevice;

class CDevKeepAliveObj {
public:
    virtual ~CDevKeepAliveObj() = default;
    // 0 when the offered list held this camera's device (whether or not the
    // camera could take it back), -1 when it did not.
    virtual int OnReconnect(std::list<std::shared_ptr<CQMDevice>>* /*present*/) { return 0; }
};
