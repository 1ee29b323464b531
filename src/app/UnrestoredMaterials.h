#pragma once

class QWidget;

// After a house has been opened: the stored materials that could not be laid again (a
// missing picture, one that does not read, a pattern too large to render) are told to the
// user in one box, a line per surface, while the rest of the design stays open.
namespace UnrestoredMaterials {

// Forgets what an earlier load left unreported (a load about to start).
void forget();
// Hands the material events still queued to the view, then shows one information box
// listing what could not be restored; shows nothing when all came back.
void report(QWidget* parent);

}  // namespace UnrestoredMaterials
