#pragma once

class CFurniture;

// The piece of furniture whose information the right panel shows; null when none.
extern CFurniture* g_currentFurniture;
