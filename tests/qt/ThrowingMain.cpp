// The program with one handler that throws, to meet the error box through real input.
#include <cstdlib>

#include "core/Error.h"
#include "form/Unit1.h"
#include "ui/Application.h"
#include "ui/Platform.h"

int main(int argc, char** argv) {
  const std::unique_ptr<ui::Platform> platform = ui::createPlatform(argc, argv);
  const std::string title = ui::titleFromExecutable(argv[0]);
  ui::Application application(
      *platform, title,
      core::DebugLog::fromCommandLine(argc, argv, std::getenv((title + "_debuglog").c_str())));
  application.CreateForm(Form1);
  Form1->SGlowa->OnMouseDown = [](ui::Control*, ui::MouseButton, ui::ShiftState, int, int) {
    throw core::Error("thrown by the head for a test");
  };
  application.Run();
  return 0;
}
