#include <cstdio>

int main()
{
    std::puts("Kelvaron 1.0.2: the main window is not built yet.");
    return 0;
}
