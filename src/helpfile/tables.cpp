#include "helpfile/tables.h"

#include "support/memory.h"

namespace helpforge {

void ObtainCrossRefList(HelpTables& tables) {
  tables.CrossRefList = ObtainVector<std::uint16_t>(CrossRefCapacity, "cross-reference list");
  tables.CrossRefCount = 0;
}

void TagNames::Build(const HelpTables& tables) {
  tags_ = &tables.TagEntries;
  firstEntry_ = ObtainVector<std::uint16_t>(std::size_t{0xFFFF} + 1, "tag lookup");
  // Entry 0 is never searched (it gave the Title already); walking down leaves the lowest
  // matching entry from 1 on in each slot.
  for (std::size_t i = tables.TagEntries.size(); i-- > 1;) {
    firstEntry_[tables.TagEntries[i].topic] = static_cast<std::uint16_t>(i);
  }
}

const std::string& TagNames::TagName(std::uint16_t topic, const std::string& title) const {
  if (tags_ == nullptr || firstEntry_.empty()) return title;
  const std::uint16_t entry = firstEntry_[topic];
  return entry == 0 ? title : (*tags_)[entry].name;
}

}  // namespace helpforge
