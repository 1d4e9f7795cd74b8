#include "support/text.h"

#include <algorithm>

namespace helpforge {

std::string FillString(std::uint8_t count, char ch) {
  return std::string(count, ch);
}

std::string HexWord(std::uint16_t value) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  std::string result(4, '0');
  for (int i = 3; i >= 0; --i) {
    // The lowest digit is written first, from the right; places not needed hold 0.
    result[static_cast<std::size_t>(i)] = Digits[value & 0xF];
    value = static_cast<std::uint16_t>(value >> 4);
  }
  return result;
}

std::string TopicFileName(std::uint16_t topic, std::string_view extension) {
  std::string name = HexWord(topic);
  name += extension;
  return name;
}

bool IsTopicFileName(std::string_view name, std::string_view extension) {
  if (name.size() != 4 + extension.size() || !name.ends_with(extension)) return false;
  return std::all_of(name.begin(), name.begin() + 4,
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

std::size_t IndexAfterLast(std::string_view s, char ch) {
  const std::size_t at = s.rfind(ch);
  return at == std::string_view::npos ? 0 : at + 1;
}

std::string_view BaseName(std::string_view path) {
  return path.substr(std::max(IndexAfterLast(path, '/'), IndexAfterLast(path, '\\')));
}

std::string SystemPath(std::string_view path) {
  std::string system(path);
  std::replace(system.begin(), system.end(), '\\', '/');
  return system;
}

std::string CutText(std::string_view s, std::size_t max) {
  return std::string(s.substr(0, std::min(s.size(), max)));
}

std::string RightAligned(std::uint32_t value, std::size_t width) {
  std::string digits = std::to_string(value);
  // The check keeps the unsigned subtraction from wrapping round.
  if (digits.size() < width) digits.insert(0, width - digits.size(), ' ');
  return digits;
}

std::uint8_t BarFill(double done, double total, double scale) {
  // The cast cuts the fraction off: 1 of 3 at scale 50 gives 16.
  return static_cast<std::uint8_t>(done / total * scale);
}

}  // namespace helpforge
