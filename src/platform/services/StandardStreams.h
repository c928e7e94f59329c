#pragma once

// The standard streams and pipes as a POSIX program finds them at its start,
// one of the services a back end asks of the system it runs on (see README.md
// here): the Qt back end, first thing. Implemented in linux/; a Windows
// program and the page start with no such descriptors to mend.
namespace services {

// Each of the standard input, output and error that the program was started
// without is opened on the null device, first thing, so that no file the
// program opens takes its number: what is written to standard error goes
// nowhere, and a program it starts reads nothing of ours.
void reopenClosedStandardStreams();

// From now on a write to a pipe whose reader has gone (standard error piped
// into a program that has ended) fails instead of ending the program. The
// programs it starts begin with the system's default again.
void ignoreBrokenPipes();

}  // namespace services
