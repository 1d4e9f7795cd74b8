/*
 * Obtains the cross-reference storage and marks it empty.
 */
#include "helpfile/tables.h"

#include "support/memory.h"

namespace helpforge {

void ObtainCrossRefList(CrossRefs& refs) {
  refs.CrossRefList = ObtainVector<std::uint16_t>(CrossRefCapacity, "cross-reference list");
  // The count, not the vector's size, tells how many targets are valid.
  refs.CrossRefCount = 0;
}

}  // namespace helpforge
