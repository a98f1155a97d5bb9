#pragma once
// Qt's PDF engine, which also feeds the system printers, takes two buffers
// of ten megabytes for every page it writes and frees them when the page is
// written. glibc's malloc hands such blocks back to the system on free and
// maps them afresh for the next page, and those page faults cost more than
// drawing the page. For print jobs the heap keeps them: blocks below 32 MB
// come from the heap, and up to 64 MB of free memory stays at its top (the
// ceilings glibc's own adjustment of both reaches after one large block).
namespace platform {

// Before a print job; the first call sets the heap's thresholds for the
// process. Does nothing without glibc.
void HoldPrintBuffers();
// After a print job: gives the heap's free memory back to the system.
void ReleaseFreeHeap();

}  // namespace platform
