// The program's house editor, made before main() (no GL, no house yet). It is reached only
// through g_houseEditor / CHouseEditor::instance().
#include "view/HouseEditor.h"

namespace {
CHouseEditor programHouseEditor;
}

// Beside the object, so that every program asking for the instance has it.
CHouseEditor* CHouseEditor::instance()
{
    return cSingleton<CHouseEditor>::instance();
}
