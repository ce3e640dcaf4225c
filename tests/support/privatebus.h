#pragma once

// For a test program that talks to the session bus: runs the program again under dbus-run-session, so
// it gets a bus of its own and never reaches the desktop's. Call first thing in main(). Returns only
// in the program that is to run the tests: on the private bus, or, where dbus-run-session is missing,
// with no bus at all (DBUS_SESSION_BUS_ADDRESS cleared).
void RunOnPrivateBus(int argc, char** argv);
