// Symmetric eigenproblems in single precision, on one-based arrays (element 1 is the first):
// the Householder reduction to tridiagonal form and the QL iteration with implicit shifts, with
// the one-based vector and matrix allocators they work on. A failed allocation throws
// ExcecaoMemoriaInsuficiente.
#ifndef AUTOVALORES_H
#define AUTOVALORES_H

// A float array usable from index nl to nh.
float* vector(long nl, long nh);
// A float matrix usable from [nrl][ncl] to [nrh][nch], its rows in one block.
float** matrix(long nrl, long nrh, long ncl, long nch);
void free_vector(float* v, long nl, long nh);
void free_matrix(float** m, long nrl, long nrh, long ncl, long nch);

// sqrt(a^2 + b^2) without overflow or underflow on the way.
float pythag(float a, float b);
// Reduces the symmetric a[1..n][1..n] to tridiagonal form: d the diagonal, e the sub-diagonal
// (e[1] = 0); a becomes the orthogonal matrix of the reduction.
void tred2(float** a, int n, float d[], float e[]);
// Eigenvalues (into d, in no order) and eigenvectors (the columns of z, which enters holding
// tred2's matrix) of the tridiagonal (d, e). An eigenvalue that needs more than 30 iterations
// stops the routine with every d[1..n] set to 1: the answer is then false.
bool tqli(float d[], float e[], int n, float** z);

#endif
