// IPreviewRendering: what the water-column settings dialog asks of the
// document while it is open, so the user sees every change on the image at
// once and the automatic range can be taken from it.
#pragma once

#include "display/app/water_column_image.h"

class IPreviewRendering {
public:
    virtual ~IPreviewRendering() = default;
    // Copies the four water-column settings into the image and redraws (hint 6).
    virtual void ApplyWcdPreview(const sWcdSettings& settings) = 0;
    // The image's automatic intensity range, in dB.
    virtual void GetWcdAutoRange(int* minIntensity, int* maxIntensity) = 0;
};
