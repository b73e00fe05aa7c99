#include <cstdio>
int main() { std::puts("quillmark-cli: not yet"); return 0; }
