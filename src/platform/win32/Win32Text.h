#pragma once

#include "platform/services/windows/WindowsText.h"

namespace win32ui {

// The program's text is UTF-8; Win32's wide API takes UTF-16: the back end
// converts as the Windows services do.
using services::narrow;
using services::widen;

}  // namespace win32ui
