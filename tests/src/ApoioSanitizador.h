// TARN_COM_ASAN is defined in AddressSanitizer builds (gcc or clang). Such a build cannot run
// under an address-space limit (the sanitizer's shadow memory alone is far larger), so tests
// that set one take another way there.
#ifndef APOIOSANITIZADOR_H
#define APOIOSANITIZADOR_H

#if defined(__SANITIZE_ADDRESS__)
#define TARN_COM_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARN_COM_ASAN 1
#endif
#endif

#endif
