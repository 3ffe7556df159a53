// The five vector primitives the engine is built on. All work on arrays of
// 64-bit doubles and keep no state of their own between calls.
#pragma once

namespace svt {

// In place: x[n] *= 0.54 - 0.46 * cos(2*pi*n / (length - 1)), n = 0..length-1.
void nspdWinHamming(double* x, int length);

// Complex DFT of size 2^order, unnormalised, inputs untouched.
// flags 1: forward, X[k] = sum x[n] e^(-2 pi i k n / N); any other value:
// the inverse direction (positive exponent), also unnormalised.
// The transform plans are made once per size and shared by all threads.
void nspzrFftNip(const double* inRe, const double* inIm, double* outRe, double* outIm, int order,
                 int flags);

// Arithmetic mean; infinite values pass through (the mean becomes infinite).
double nspdMean(const double* x, int length);

// Largest value and the index of its first occurrence. Infinite values are
// ordinary values here; NaN elements are never chosen over a number.
double nspdMaxExt(const double* x, int length, int* index);

// dst[n] = sum over i < lengthA of a[i] * b[i + lowLag + n], n = 0..highLag-lowLag;
// elements of b outside 0..lengthB-1 count as 0.
void nspdCrossCorr(const double* a, int lengthA, const double* b, int lengthB, double* dst,
                   int lowLag, int highLag);

// Zero-phase band filter: out = x with its spectrum weighted by a raised
// cosine that is 1 at centreHz and falls to 0 at lowHz and highHz. The input
// is zero-padded, so the filter's response does not wrap around. False
// (out untouched) for bad arguments or when work memory cannot be had.
bool BandPass(const double* x, int length, double lowHz, double centreHz, double highHz,
              double rate, double* out);

}  // namespace svt
