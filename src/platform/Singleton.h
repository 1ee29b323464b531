#pragma once
#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

// One-instance base: T::instance() is the most recently constructed object of class T that
// has not been destroyed yet. Nothing is created on demand; instance() is null while no
// object lives. When a later object goes (a test's own renderer beside the program's), the
// one made before it is the instance again.
//
// The derived class passes its own address to the base constructor:
//
//     class CSceneMan : public cSingleton<CSceneMan> {
//     public:
//         CSceneMan() : cSingleton<CSceneMan>(this) {}
//     };
//
// That address is the complete object even when the base is not the first base, and the
// base never converts itself to a T that is still under construction. Construction and
// destruction may happen on any thread; instance() is one atomic load.
template <typename T>
class cSingleton
{
public:
    static T* instance() { return s_instance.load(std::memory_order_acquire); }

protected:
    explicit cSingleton(T* self) : m_self(self)
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        live().push_back(self);
        s_instance.store(self, std::memory_order_release);
    }
    ~cSingleton()
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        std::vector<T*>& objects = live();
        objects.erase(std::remove(objects.begin(), objects.end(), m_self), objects.end());
        s_instance.store(objects.empty() ? nullptr : objects.back(), std::memory_order_release);
    }

    cSingleton(const cSingleton&) = delete;
    cSingleton& operator=(const cSingleton&) = delete;

private:
    T* const m_self;
    // The live objects, oldest first. Made on first use and never destroyed, since static
    // objects of other files register and unregister before and after any static vector of
    // ours would exist.
    static std::vector<T*>& live()
    {
        static std::vector<T*>* const objects = new std::vector<T*>;
        return *objects;
    }

    // Both constant-initialised, so usable from any static constructor.
    static inline std::atomic<T*> s_instance{nullptr};
    static inline std::mutex s_mutex;
};

// The process-wide name of a one-instance class's object (`g_textureMan`), which is always
// T::instance(): it cannot be assigned, so no program can make the name and the instance
// disagree.
template <typename T>
class cSingletonHandle
{
public:
    constexpr cSingletonHandle() = default;
    cSingletonHandle(const cSingletonHandle&) = delete;
    cSingletonHandle& operator=(const cSingletonHandle&) = delete;

    T* get() const { return T::instance(); }
    T* operator->() const { return T::instance(); }
    T& operator*() const { return *T::instance(); }
    operator T*() const { return T::instance(); }
};
