/*
 * Starts the program: the platform is created before the Application that uses it and so destroyed
 * after it.
 */
#include <cstdlib>

#include "form/Unit1.h"
#include "ui/Application.h"
#include "ui/Platform.h"

int main(int argc, char** argv) {
  const std::unique_ptr<ui::Platform> platform = ui::createPlatform(argc, argv);
  const std::string title = ui::titleFromExecutable(argc > 0 ? argv[0] : "cialo");
  ui::Application application(
      *platform, title,
      core::DebugLog::fromCommandLine(argc, argv, std::getenv((title + "_debuglog").c_str())));
  // Form1 must be set before Run.
  application.CreateForm(Form1);
  application.Run();
  return 0;
}
