#pragma once
#include <cstdint>
#include <functional>

// How a change that comes without input reaches the 3D view: whoever changes what the view
// shows (the scene manager's drawing list and view mode, the renderers' settings, a finished
// shadow computation, a material read from a house file, a placed download, the texture pass)
// calls request(), from any thread, and the view paints one frame more. The view does not
// paint a picture that stands still, so a change that requests nothing is not seen until
// something else paints.
//
//     FrameRequests::request();                                  // after the change
//     FrameRequests::Scope receiver([] { ... });                 // the view, while it lives
//
// The receiver is called on the requesting thread, under the lock that its installation
// takes too, so it never runs after its Scope has gone. It must be quick and must not call
// request() itself (the view's posts a queued call to its own thread).
class FrameRequests
{
public:
    using Receiver = std::function<void()>;

    // Any thread: the installed receiver, if any, is asked for a frame.
    static void request();
    // Requests made so far in this process, whether a receiver was installed or not.
    static std::uint64_t count();

    // Installs a receiver for its lifetime and puts the previous one back after. Scopes nest.
    class Scope
    {
    public:
        explicit Scope(Receiver receiver);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Receiver m_previous;
    };
};
