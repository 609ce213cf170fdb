// Making and destroying the engine's process-wide objects. The shared library
// calls these when it is loaded and unloaded; test programs call them
// themselves.
#pragma once

void EngineLoad();
void EngineUnload();
