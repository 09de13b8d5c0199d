// Waits until a compositing manager owns the compositor selection of the X
// server named by DISPLAY: programs (ours too) ask that selection whether
// windows are composited, so a window made earlier behaves as on a desktop
// without one. Exits 0 once it is owned, 1 when the limit passed first.
//   zumbly-wait-for-compositor [seconds]     (default 30)
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

int main(int argc, char** argv)
{
    using namespace std::chrono;
    const double limit = argc > 1 ? std::atof(argv[1]) : 30;
    const auto deadline = steady_clock::now() + duration<double>(limit);
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "zumbly-wait-for-compositor: cannot open the display\n");
        return 1;
    }
    const std::string name = "_NET_WM_CM_S" + std::to_string(DefaultScreen(dpy));
    const Atom selection = XInternAtom(dpy, name.c_str(), False);
    bool owned = false;
    while (!(owned = XGetSelectionOwner(dpy, selection) != None) && steady_clock::now() < deadline)
        std::this_thread::sleep_for(milliseconds(20));
    XCloseDisplay(dpy);
    return owned ? 0 : 1;
}
