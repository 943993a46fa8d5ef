#pragma once

// The main body of the program: resolves the folders, prepares the launch
// configuration, runs the one Core and returns the exit code (0 after a
// normal run, 1 when Core::Init fails). The platform entry hands it only
// the executable's path (argc 1).
int ProgramMain(int argc, const char* const* argv);
