#pragma once

#include "MacOSSupport/ORVMacOSSupportExport.h"

// What the controls of layout trees tell assistive tools through their primitives' elements: check
// boxes, radio buttons and buttons give their title and whether they are on; text, date and search
// fields the text they show (a secure field never gives its text) and their placeholder as name;
// pop-ups the chosen item; menu buttons their title; activities that they are busy. Values also
// join an enclosing panel's value.
//
// The providers are registered when the library loads; calling `registerProviders` again does
// nothing.

namespace ORVMLayoutControlAccessibility {
ORV_MACOS_SUPPORT_TESTS_EXPORT void registerProviders();
} // namespace ORVMLayoutControlAccessibility
