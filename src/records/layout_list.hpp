#pragma once

#include <string_view>
#include <vector>

namespace ferrokin {

class RecordLayout;

// A record layout the program writes, with a name to tell it by.
struct NamedLayout {
  std::string_view name;
  const RecordLayout* layout;
};

using LayoutList = std::vector<NamedLayout>;

}  // namespace ferrokin
