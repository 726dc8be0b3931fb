// A library-computed geoid model for the tests: its extent function fills the
// six values (first axis 50..55 by 0.5, second axis 5..10 by 0.25); the
// height function is never called by the definitions.
extern "C" __attribute__((visibility("default"))) void GeoidExtent(double* min1, double* max1, double* step1,
                                                                  double* min2, double* max2, double* step2) {
  *min1 = 50.0;
  *max1 = 55.0;
  *step1 = 0.5;
  *min2 = 5.0;
  *max2 = 10.0;
  *step2 = 0.25;
}
