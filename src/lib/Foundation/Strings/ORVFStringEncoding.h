#pragma once
// Text-encoding codes as the stored data and the callers report them.

#include <QtGlobal>

using ORVFStringEncoding = quint64;

inline constexpr ORVFStringEncoding ORVFASCIIStringEncoding = 1;
inline constexpr ORVFStringEncoding ORVFUTF8StringEncoding = 4;
inline constexpr ORVFStringEncoding ORVFWindowsCP1252StringEncoding = 12;
inline constexpr ORVFStringEncoding ORVFMacOSRomanStringEncoding = 30;
