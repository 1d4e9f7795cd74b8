// The files every site carries beside its pages, embedded into the program at build time from
// src/site/assets and the vendored search library (embed_assets.cmake writes their bytes).
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace helpforge::site {

struct Asset {
  std::string_view name;  // the file's name in the site, fixed
  const unsigned char* data;
  std::size_t size;

  std::string_view Bytes() const {
    return {static_cast<const char*>(static_cast<const void*>(data)), size};
  }
};

inline constexpr std::size_t AssetCount = 4;
// site.css, site.js, minisearch.js and its licence, in that order.
extern const std::array<Asset, AssetCount> Assets;

}  // namespace helpforge::site
