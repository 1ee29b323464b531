#pragma once
#include <atomic>

// One-instance base: records the most recently constructed, not yet destroyed object of
// class T so that any code can reach it through T::instance(). Nothing is created on
// demand; instance() is null before the object is constructed and after it is destroyed.
//
// The derived class passes its own address to the base constructor:
//
//     class CSceneMan : public cSingleton<CSceneMan> {
//     public:
//         CSceneMan() : cSingleton<CSceneMan>(this) {}
//     };
//
// That address is the complete object even when the base is not the first base, and the
// base never converts itself to a T that is still under construction.
template <typename T>
class cSingleton
{
public:
    static T* instance() { return s_instance.load(std::memory_order_acquire); }

protected:
    explicit cSingleton(T* self) { s_instance.store(self, std::memory_order_release); }
    ~cSingleton() { s_instance.store(nullptr, std::memory_order_release); }

    cSingleton(const cSingleton&) = delete;
    cSingleton& operator=(const cSingleton&) = delete;

private:
    static inline std::atomic<T*> s_instance{nullptr};
};
