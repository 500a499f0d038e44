#pragma once
// Tests that need a real X server (full screen, the keyboard focus): the parent test re-runs this
// test program under xvfb-run with SDL's x11 video driver and a filter naming the child tests; a
// child test starts with XvfbChildStarted, which writes a marker the parent looks for, so a server
// that cannot start is a skip and a failing child is a failure.
#include <string>

namespace testsupport {

struct XvfbChildRun {
    bool ran = false;  // the child wrote its marker
    int status = -1;   // the wait status of xvfb-run
    std::string log;   // what the child printed
    bool Passed() const;
};

// Runs the tests that filter names under a new X server with a screen such as "1920x1200x24";
// markerVariable is the environment variable that hands the child its marker path. ran stays false
// when xvfb-run is missing or the server did not start (log says why).
XvfbChildRun RunUnderXvfb(const std::string& filter, const char* markerVariable, const char* screen);

// In a child test: false when the test was not started by RunUnderXvfb (skip it then); otherwise
// writes the marker and returns true.
bool XvfbChildStarted(const char* markerVariable);

}  // namespace testsupport
