// The program's entry on the web page: the page starts it and, once main returns, says that the
// demonstration has ended, with its last screen left on show (platform/web/page/page.js).
#include "demo/demonstration.h"

int main() {
  bool displayLost = false;
  return RunDemonstration(&displayLost);
}
