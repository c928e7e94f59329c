#pragma once

#include <string>
#include <string_view>

namespace services {

// The program's text is UTF-8; Win32's wide API takes UTF-16.
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

}  // namespace services
