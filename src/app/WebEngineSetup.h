#pragma once

// What the web engine needs before the application object exists: as root its sandbox
// cannot start, so it is switched off there (QTWEBENGINE_DISABLE_SANDBOX) unless the
// environment already says otherwise.
void prepareWebEngine();
