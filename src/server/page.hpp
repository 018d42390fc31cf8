#pragma once

#include <string_view>
#include <vector>

namespace ferrokin::server {

// A file of the page, compiled into the program from src/server/page/.
struct PageFile {
  std::string_view name;   // e.g. "index.html"
  std::string_view bytes;  // the file as it is
};

// index.html, page.css and page.js.
const std::vector<PageFile>& page_files();

}  // namespace ferrokin::server
