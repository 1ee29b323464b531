// The house editor, made before main() (no GL, no house yet).
#include "view/HouseEditor.h"

CHouseEditor g_houseEditor;

// Beside g_houseEditor, so that every program asking for the instance has the object.
CHouseEditor* CHouseEditor::instance()
{
    return cSingleton<CHouseEditor>::instance();
}
