#pragma once

class CFurniture;

// The commands of the furniture panel and the keyboard on the selected piece of furniture
// (the scene manager's selected object). GUI thread; each takes the document lock.
namespace FurnitureCommands {

// A second piece of the same model, size and angle, 50 cm further in plan x and z, drawn
// with the same mesh and textures and booked in the house's bill of models. The selection
// stays on the original. The copy, or null when no furniture is selected.
CFurniture* copySelected();

// Takes the selected piece out of the house, the bill (exactly its own records) and the
// scene, destroys it and lets go of the selection. False when no furniture is selected.
bool deleteSelected();

} // namespace FurnitureCommands
