#pragma once
// Owns a camera made by a test and lets the exports take its handle as the
// camera manager's open cameras are taken: registered while it lives.
#include "control/OpenCameraSet.h"

#include <cstddef>
#include <memory>

template <class T>
class RegisteredCamera {
public:
    RegisteredCamera() = default;
    ~RegisteredCamera() { reset(); }
    RegisteredCamera(const RegisteredCamera&) = delete;
    RegisteredCamera& operator=(const RegisteredCamera&) = delete;

    template <class U>
    RegisteredCamera& operator=(std::unique_ptr<U>&& camera)
    {
        reset();
        m_Camera = std::move(camera);
        if (m_Camera)
            COpenCameraSet::Process().Add(m_Camera.get());
        return *this;
    }
    void reset()
    {
        if (!m_Camera)
            return;
        COpenCameraSet::Process().Remove(m_Camera.get());
        m_Camera.reset();
    }
    T* get() const { return m_Camera.get(); }
    T* operator->() const { return m_Camera.get(); }
    T& operator*() const { return *m_Camera; }
    explicit operator bool() const { return m_Camera != nullptr; }
    bool operator==(std::nullptr_t) const { return m_Camera == nullptr; }

private:
    std::unique_ptr<T> m_Camera;
};
