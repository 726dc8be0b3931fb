// Vector length, noise and averages of the survey code: plain, weighted and
// sigma-weighted means, Simpson's mean and the radius of an ellipse.
#pragma once

// Normalises the n values to unit Euclidean length in place and returns the
// length L. When L < 1e-6 the values are left as they are and 0 is returned.
// A single value (n = 1) is returned as it is and replaced by 1.0 (so -3
// returns -3 and leaves 1.0). n < 1 or a null array returns 0 and touches
// nothing.
double NormalizeVector(double* values, int n);

// x wrapped by one period p: x + p when x < 0, then minus p when that is >= p
// (one step each). x unchanged when p is 0.
double WrapOnce(double x, double p);

// An approximately normal deviate of standard deviation sigma: sigma times
// the sum of twelve uniform values in [0, 1] minus 6. The uniform values come
// from the C library's rand() (seed it with srand), reduced to 15 bits and
// divided by 32767, so the deviates lie within +-6 sigma.
double GaussianNoise(double sigma);

// The arithmetic mean of n values; 0 for n < 1 or a null array.
double Mean(int n, const double* values);

// The weighted mean of n values. A weight counts as given when weights is not
// null and it is >= 0; a negative or NaN weight counts as 1, and so do all
// weights when weights is null (a weight of 0 stays 0). 0 when n < 1, values
// is null or the weighted sum is 0; otherwise the weighted sum over the sum of
// the weights, or over n when the weights sum to 0 or less.
// Examples: (1, 3) with weights (0, 0) gives 0; with (-1, 1) it gives 2.
double WeightedMean(int n, const double* values, const double* weights);

// The mean of n values weighted by 1 / sigma^2 (a sigma <= 0, NaN, or a null
// sigmas array weighs 1). D = the sum of the weights when n >= 1 and that sum
// is > 0, else max(n, 1); mean = sum(w v) / D and the sigma of the mean is
// 1 / sqrt(D). Each is written to its output when that pointer is not null;
// the mean is also returned. n < 1 or a null values array gives mean 0 and
// sigma 1.
double WeightedMeanBySigma(int n, const double* values, const double* sigmas, double* mean,
                           double* sigma);

// Simpson's mean of three samples: (a + 4 b + c) / 6.
double SimpsonMean(double a, double b, double c);

// (a + b) / 2.
double MeanOfTwo(double a, double b);

// a - b.
double Difference(double a, double b);

// Radius of the ellipse with semi-axes c (along angle 0) and b (along 90) in
// the direction angle (degrees): sqrt(c^2 cos^2 + b^2 sin^2). 1 when b or c is
// 0.
double EllipseRadius(double angle, double b, double c);
