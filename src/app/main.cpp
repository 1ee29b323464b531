#include <cstdio>

// The main window is not built yet: say plainly what this build can do.
int main()
{
    std::puts("Tessaly: 主窗口尚未完成。");
    std::puts("This build provides the core libraries and their tests (./test.sh); "
              "the desktop window is not available yet.");
    return 0;
}
