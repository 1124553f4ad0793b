#pragma once
// The Blowfish block cipher (64-bit blocks, keys of 1 to 72 bytes), as the system stores
// data with it. A block is two 32-bit words, left and right.

#include "Foundation/ORVFoundationExport.h"

#include <cstdint>

// The key schedule: the 18-word P-array followed by the four 256-word S-boxes.
struct ORVFBlowfishContext {
    std::uint32_t P[18];
    std::uint32_t S[4][256];
};

// Fills the context from the standard constants mixed with the key. Keys longer than
// 72 bytes are cut there; an empty key leaves the standard constants unmixed.
ORV_FOUNDATION_TESTS_EXPORT void Blowfish_Init(ORVFBlowfishContext* context, const unsigned char* key, int keyLength);
ORV_FOUNDATION_TESTS_EXPORT void Blowfish_Encrypt(const ORVFBlowfishContext* context, std::uint32_t* left, std::uint32_t* right);
ORV_FOUNDATION_TESTS_EXPORT void Blowfish_Decrypt(const ORVFBlowfishContext* context, std::uint32_t* left, std::uint32_t* right);

// The cipher's published self-test: 0 when it passes, -1 otherwise. Overwrites the context.
ORV_FOUNDATION_TESTS_EXPORT int Blowfish_Test(ORVFBlowfishContext* context);
