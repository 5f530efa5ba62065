#pragma once
// The "parse" listing: every database line as the quick scan sees it before
// folder macros are expanded, with the machine's folders written as
// <windows>, <system> and <programfiles>.

#include "engine/database_line_parser.h"

#include <string>
#include <string_view>

namespace vq::vlqdb {

// The base folder a marker sets, written symbolically.
std::string SymbolicBaseFolder(const SectionMarker& marker);

// Lines end with LF. The first line names the columns.
std::string ParseListing(std::string_view databaseText);

} // namespace vq::vlqdb
