// Program entry. The application shell grows here: launch settings, the single-instance check,
// the main window, the splash hand-over and the message loop that drives the engine.
#include <cstdio>

int main()
{
    std::fprintf(stderr, "tidewrights: the engine has nothing to run yet\n");
    return 0;
}
