// What follows from an observation type alone: the a-priori standard
// deviation a new observation gets, its time-outs, the quantity type its
// values come in, and the default standard deviation expressed in another
// quantity type.
#pragma once

// In the base unit of the type's quantity: 999 for -1, 1.0 for codes above
// 113 or below -1.
float GetDefaultStdDev(int type);
// Seconds: 10 for -1 and codes outside 0..113.
float GetDefaultTimeout(int type);
// 0 for every type.
float GetDefaultSecondTimeout(int type);
// The quantity type (survey_config/units/quantity_types.h); -1 for none.
int GetObsQuantityType(int type);
// The default standard deviation of `type` in `quantityType`, computed in
// single precision: lengths and speeds scaled from metres, angles from
// degrees, pressures from bar; a range (type 1) in seconds or milliseconds
// divided by the sound velocity (survey units per second; 0 means 1485 m/s).
float GetDefaultStdDevInUnit(int type, int quantityType, float soundVelocity);
