#pragma once

#include <optional>
#include <string>
#include <vector>

// Whether the toolkit can open its display, one of the services a back end
// asks of the system it runs on (see README.md here): the Qt back end, before
// Qt loads its platform plugin. Implemented in linux/, for X11 and Wayland; a
// system without display servers (Windows, the page) runs no such back end.
namespace services {

// Whether the toolkit can open the display that its options and environment
// name, found out before it tries: nothing when it can, else the one line to
// say which display did not answer.
std::optional<std::string> displayProblem(int argc, char** argv);

// The Qt platform plugins that a -platform option or QT_QPA_PLATFORM asks
// for, in Qt's order and spelling, and how they were asked for
// ("QT_QPA_PLATFORM=name"); nothing when Qt is left to choose.
struct PlatformRequest {
  std::vector<std::string> plugins;
  std::string askedBy;
};
std::optional<PlatformRequest> platformRequest(int argc, char** argv);

}  // namespace services
