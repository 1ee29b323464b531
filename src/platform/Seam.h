#pragma once
#include <atomic>

// The one shape of every replaceable service of the program (model readers, underlay,
// prompter, URL opener...): an interface class derives from InstalledSeam<Itself>, and
//
//   - Interface::current() is the installed implementation (null while none is);
//   - Interface::install(p) installs p (not owned) and returns the one installed before;
//   - Interface::Scope scope(&impl) installs impl for the scope's lifetime and then puts
//     back what was installed before. Scopes nest.
//
//     class ModelSource : public InstalledSeam<ModelSource> { public: virtual ... = 0; };
//     ModelReaders readers;
//     ModelSource::Scope use(&readers);
//
// Installing and reading are atomic; the implementation must outlive its installation.
template <typename Interface>
class InstalledSeam
{
public:
    static Interface* current() { return s_current.load(std::memory_order_acquire); }
    static Interface* install(Interface* implementation)
    {
        return s_current.exchange(implementation, std::memory_order_acq_rel);
    }

    class Scope
    {
    public:
        explicit Scope(Interface* implementation) : m_previous(install(implementation)) {}
        ~Scope() { install(m_previous); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Interface* m_previous;
    };

protected:
    InstalledSeam() = default;
    ~InstalledSeam() = default;

private:
    static inline std::atomic<Interface*> s_current{nullptr};
};
