// The least-squares straight line y = a + b·x through n points without measurement errors, from
// float values to float results (summed in double): the intercept a and slope b, their standard
// errors siga and sigb, chi2 (the sum of the squared residuals) and q = 1. Points that all
// share one x give b = 0 and a = the mean of y; fewer than three points give standard errors 0.
// x and y hold n values from index 0.
#ifndef FIT_H
#define FIT_H

void fit(const float x[], const float y[], int n, float* a, float* b, float* siga, float* sigb, float* chi2,
         float* q);

#endif
