// Guards around the newer geodesy library (Zav::geo2), from which the legacy
// geodesy takes its geoid and shift model lists: the legacy side starts it
// only when nobody else has, remembers that it did, and releases it only in
// that case. None of these throws: a failing start-up, refresh or reload is
// logged as a warning and leaves the "started here" flag as it was.
#pragma once

// Nothing when the newer library runs (its initializer exists and its set-up
// completed) or the flag is set; otherwise starts it and sets the flag.
void StartGeo2Library();
// The same, testing the flag first.
void EnsureGeo2Library();
// With the flag set: the project folders read again, then the model lists
// dropped so they are read again on next use. Otherwise EnsureGeo2Library.
void StartOrReloadGeo2Library();
// When the newer library runs and the flag is set: releases it and clears the
// flag. Otherwise nothing.
void StopGeo2Library();
// The same, testing the flag first.
void StopGeo2LibraryIfStarted();
// Whether the newer library's geoid (vertical) model list, respectively its
// shift model list, holds any entry (tested under the list's own lock,
// without loading).
bool HasGeo2VerticalModels();
bool HasGeo2ShiftModels();

// Whether the legacy side started the newer library (the flag).
bool IsGeo2StartedByLegacy();
// Clears the flag without releasing anything; for test fixtures that begin
// each test from a known state.
void ResetGeo2StartedFlag();
