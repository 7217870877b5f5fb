#pragma once

#include <functional>

namespace vestrio {

// The shared asynchronous runtime, created on first use: one worker per processor for the
// asynchronous commands' tasks, and a separate pool for blocking work (mail-server sessions, and
// the engine's and image tools' commands that wait for their child processes).
// Nothing posted here ever runs on the main thread.
void lancer_tache(std::function<void()> tache);
void lancer_bloquant(std::function<void()> travail);

}  // namespace vestrio
