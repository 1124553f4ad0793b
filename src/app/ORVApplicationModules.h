#pragma once
// The application's modules, registered in the order of their declarations in
// src/app/CMakeLists.txt (a module after the modules it needs). The program and the application's
// tests register them once, before the application delegate is made.
class ORVApplicationEnvironment;

void ORVRegisterApplicationModules(ORVApplicationEnvironment& environment);
