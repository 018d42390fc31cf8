#pragma once

// Marks what the library exports. Everything else is compiled with hidden
// visibility, so a shared build exports the public calls and types only.
#if !defined(__GNUC__)
#define FERROKIN_API
#else
#define FERROKIN_API __attribute__((visibility("default")))
#endif
