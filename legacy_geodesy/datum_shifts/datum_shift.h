// CDatumShift: the legacy datum shift between two spheroids, base of every
// shift class. Declared here so that the engine can own a shift through its
// base; the shift classes add the fields, operations and behaviour.
#pragma once

class CDatumShift {
public:
    CDatumShift() = default;
    CDatumShift(const CDatumShift&) = default;
    CDatumShift& operator=(const CDatumShift&) = default;
    // Every shift is deleted through its base.
    virtual ~CDatumShift() = default;
};
