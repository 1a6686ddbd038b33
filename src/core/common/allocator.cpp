#include "common/allocator.h"

#include <cstdlib> // defines __GLIBC__ on glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tabulon {

void TuneAllocator()
{
#if defined(__GLIBC__)
    // A load run builds and drops texts of tens of kilobytes for every game.
    // With glibc's defaults the top of the heap is handed back to the system
    // after each of them and faulted in again for the next, which costs more
    // than the work on the texts. Keeping up to 256 MB of free heap and
    // growing it in 64 MB steps stops that; the memory that a run really
    // uses is unchanged, since pages only count once they are touched.
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TOP_PAD, 64 * 1024 * 1024);
#endif
}

} // namespace tabulon
