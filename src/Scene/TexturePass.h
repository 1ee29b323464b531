#pragma once
#include <functional>
#include <vector>

class CObject;

// The GUI thread's half of a house load: the loader threads only decoded the pictures of each
// model (no GL off the GUI thread); here they become the GL textures of the objects that show
// them (furniture, doors, windows). The objects are those in the drawing list when the pass is
// made; one that left the design meanwhile is skipped, so a pass may run between events.
class TexturePass
{
public:
    // Takes the drawing list as it stands (under the document lock).
    TexturePass();

    int count() const { return int(m_objects.size()); }
    // Makes the textures of the object at index (0 to count() - 1) when it is still in the
    // drawing list and shows its model's pictures, under the document lock; makeCurrent is
    // called first, to make the view's context current. The object shows them from the next
    // frame on (a frame is requested). True when textures were made.
    bool upload(int index, const std::function<void()>& makeCurrent);

    // Whether an object shows its model's pictures: furniture, doors and windows.
    static bool showsModelPictures(const CObject* obj);

private:
    std::vector<CObject*> m_objects;
};
