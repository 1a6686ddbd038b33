#pragma once

#include <functional>
#include <initializer_list>

namespace tabulon {

class RunControl;

// Runs pieces of work on threads of their own, all at once, while the
// calling thread keeps the front end live: it hands run.processEvents() a
// turn every few milliseconds until every piece is done, then returns (or
// throws what a piece threw, the first one's if several did). For long
// pieces of plain work, such as writing big files, that touch nothing the
// front end or another piece may change meanwhile. Stop is not asked: the
// work runs to its end.
void RunAside(RunControl &run, std::initializer_list<std::function<void()>> works);

} // namespace tabulon
