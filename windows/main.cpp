#include <cstdio>

int main() {
    std::puts("Kestrivo: das Fenster ist noch nicht gebaut.");
    return 0;
}
