// TARN_COM_ASAN is defined in AddressSanitizer builds (gcc or clang). Such a build cannot run
// under an address-space limit (the sanitizer's shadow memory alone is far larger), so tests
// that set one take another way there.
// TARN_COM_TSAN is defined in ThreadSanitizer builds: there every byte the program touches is
// shadowed by several of the sanitizer's own, so a bound on the process's resident memory does
// not hold.
#ifndef APOIOSANITIZADOR_H
#define APOIOSANITIZADOR_H

#if defined(__SANITIZE_ADDRESS__)
#define TARN_COM_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARN_COM_ASAN 1
#endif
#endif

#if defined(__SANITIZE_THREAD__)
#define TARN_COM_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TARN_COM_TSAN 1
#endif
#endif

#endif
