#include <cstdio>

// The main window is being built. Until it opens, the program points at the
// headless scan, which runs the same engine.
int main()
{
    std::puts("Kelvaron 1.0.2: the main window is not built yet.\n"
              "To scan folders now, run the headless scan: build/bench/kelvaron-scan [--method N] FOLDER...");
    return 0;
}
