#pragma once
// The LAPACK routines of the toolbox, called through their Fortran symbols
// (liblapack, column-major arrays, every argument by address; character
// arguments carry their hidden lengths at the end, as gfortran passes them).

#include <complex>
#include <cstddef>

extern "C" {
void dgesv_(const int* n, const int* nrhs, double* a, const int* lda, int* ipiv, double* b,
            const int* ldb, int* info);
void zgesv_(const int* n, const int* nrhs, std::complex<double>* a, const int* lda, int* ipiv,
            std::complex<double>* b, const int* ldb, int* info);
void dgeev_(const char* jobvl, const char* jobvr, const int* n, double* a, const int* lda,
            double* wr, double* wi, double* vl, const int* ldvl, double* vr, const int* ldvr,
            double* work, const int* lwork, int* info, std::size_t jobvl_len,
            std::size_t jobvr_len);
void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
}
