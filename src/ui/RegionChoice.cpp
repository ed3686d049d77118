#include "ui/RegionChoice.h"

namespace qmc::ui {

// The region dialog is not part of this library yet: nothing is chosen.
RegionChoice ChooseImageRegion(CBaseDialog&, CameraControl&, RECT&)
{
    return RegionChoice::Cancelled;
}

} // namespace qmc::ui
