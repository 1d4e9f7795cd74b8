#include "document/text_cache.h"

#include <utility>

namespace helpforge::document {

const Structure& StructureCache::Of(const Topic& topic, const CodePage& codePage) {
  if (const Structure* kept = kept_.Find(topic.textNumber, [](const Structure&) { return true; }))
    return *kept;
  Structure structure = AnalyseTopic(topic, codePage);
  const std::size_t bytes = HeldBytes(structure);
  if (kept_.Takes(topic.textNumber, bytes))
    return kept_.Keep(topic.textNumber, bytes) = std::move(structure);
  single_ = std::move(structure);
  return single_;
}

}  // namespace helpforge::document
