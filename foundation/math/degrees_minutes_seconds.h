// Splitting signed decimal degrees into degrees, minutes and seconds with a
// hemisphere letter, and the way back.
#pragma once

// |value| split into whole degrees, whole minutes and seconds; hemisphere is
// 'N' or 'S' for a latitude, 'E' or 'W' otherwise, the first for value >= 0.
// The letter is also returned. -0.5 as a latitude gives 0 deg 30' 0" 'S'.
char SplitDegreesDms(double value, bool isLatitude, int& degrees, int& minutes, double& seconds,
                     char& hemisphere);

// |value| split into whole degrees and decimal minutes, with the hemisphere
// letter as for SplitDegreesDms (also returned).
char SplitDegreesDm(double value, bool isLatitude, int& degrees, double& minutes, char& hemisphere);

// degrees + minutes / 60 + seconds / 3600, negated for the hemisphere letters
// 's', 'S', 'w' and 'W' (any other letter keeps the sign):
// (12, 30, 36, 'W') gives -12.51.
double DmsToDegrees(int degrees, int minutes, double seconds, char hemisphere);
