#pragma once

// The program body: decides the data folder, guards a single instance, shows the splash window
// and the main window, and runs the event loop. Returns the process exit code.
int RunApplication(int argc, char* argv[]);
