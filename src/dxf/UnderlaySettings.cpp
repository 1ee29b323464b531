/*
 * Keeps one process-wide settings pointer in an atomic, so installing and looking up need no lock,
 * and falls back to a function-local static built on first use.
 */
#include "dxf/UnderlaySettings.h"

#include "dxf/StoredUnderlaySettings.h"

#include <atomic>

namespace {

std::atomic<UnderlaySettings*> g_installed{nullptr};

} // namespace

UnderlaySettings::~UnderlaySettings() = default;

UnderlaySettings* UnderlaySettings::current()
{
    if (UnderlaySettings* s = g_installed.load())
        return s;
    static StoredUnderlaySettings stored;
    return &stored;
}

void UnderlaySettings::install(UnderlaySettings* settings) { g_installed.store(settings); }
