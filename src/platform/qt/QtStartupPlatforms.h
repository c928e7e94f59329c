#pragma once

#include <QStringList>
#include <optional>
#include <string>

namespace qtui {

// The keys of the platform plugins this Qt can load, sorted: those of its
// plugin folders (QT_PLUGIN_PATH too) and of QT_QPA_PLATFORM_PLUGIN_PATH or
// -platformpluginpath, read from the plugins' metadata without loading them.
QStringList availablePlatforms(int argc, char** argv);

// The line to end with when a -platform option or QT_QPA_PLATFORM asks only
// for platforms that are not there: Qt would end by abort() with advice to
// reinstall the program. Nothing when one of them is there or none is asked for.
std::optional<std::string> platformProblem(int argc, char** argv);

// Until the window's first frame, a fatal message of the toolkit ends the program
// with status 1 and that message on one line, without Qt's advice to
// reinstall the program and without a core dump; the messages before it are
// written as ever.
void endFatalStartErrorsPlainly();
void toolkitStarted();

// A fatal message as that one line.
std::string plainFatalMessage(const QString& message);

}  // namespace qtui
