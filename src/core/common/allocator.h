#pragma once

namespace tabulon {

// Tells the C library to keep freed heap memory for reuse. Called once at
// start-up by each front end, before any large allocation.
void TuneAllocator();

} // namespace tabulon
