#pragma once
#include "platform/Singleton.h"

#include <cstdint>

class CCamera;

// What the cameras need of the scene manager that holds them: its frame clock, the 3D
// view's height, which camera is the mini-map's and which is current, and the view mode.
// The scene manager is the host; CameraHost::instance() is the most recently made live
// host, as CSceneMan::instance() is the most recently made scene manager.
class CameraHost : public cSingleton<CameraHost>
{
public:
    CameraHost(const CameraHost&) = delete;
    CameraHost& operator=(const CameraHost&) = delete;

    // Milliseconds (Clock::now()) of the walk camera's previous frame.
    virtual std::uint32_t getStartTime() const = 0;
    virtual void setStartTime(std::uint32_t ms) = 0;
    // The 3D view's height in pixels (0 without a view).
    virtual int viewHeight() const = 0;
    virtual CCamera* getMapCamera() const = 0;
    virtual CCamera* getCurrentCamera() const = 0;
    // 0 plan, 1 3D orbit view, 2 walk-through.
    virtual int getViewMode() const = 0;
    virtual void setViewMode(int mode) = 0;

protected:
    CameraHost() : cSingleton<CameraHost>(this) {}
    virtual ~CameraHost() = default;
};
