#pragma once
// The program's web engine: registers the engine's page view as the application's page view.
// Call it first thing in main, before the application object exists (the engine shares the
// program's graphics contexts, which has to be said before then).
void orvRegisterWebEngine();
