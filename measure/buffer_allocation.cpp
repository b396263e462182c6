/*
 * Last step of AllocateZeroed once five attempts have failed; the buffer is already empty by then.
 */
#include "measure/buffer_allocation.h"

#include "common/fatal.h"

namespace quarvel::measure {

void ReportAllocationFailure() {
  common::ReportFatal({"Memory Allocation Error, Ready for Restart", "Brenvo is sorry for that error",
                       common::MessageIcon::Information});
}

}  // namespace quarvel::measure
