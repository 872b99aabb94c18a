/*
 * Prints one notice line to standard output and exits with status zero.
 */
#include <cstdio>

int main()
{
    std::puts("kelvaron-scan: not built yet");
    return 0;
}
