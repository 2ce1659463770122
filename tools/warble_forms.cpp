// warble-forms: the screen library tool.
#include <cstdio>

int main() {
  std::fputs("usage: warble-forms compile|check|dump ...\n", stderr);
  return 2;
}
