#pragma once
// The template model's list of entity classes. The template extension registers them before
// its model is loaded (the core list stays the core model's), and the model is checked against
// them as the core's is: an entity naming a class nobody registered, or whose keys do not fit
// it, makes the model fail to load.

// Registers every template entity class with the object store (once; safe from any thread).
void orvcRegisterTemplateEntityClasses();
