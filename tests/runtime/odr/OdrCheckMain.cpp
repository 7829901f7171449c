// The check is the link of this binary (see CMakeLists.txt); running it only says so.
#include <cstdio>

int main() {
    std::puts("every runtime library links into one binary without a one-definition clash");
    return 0;
}
