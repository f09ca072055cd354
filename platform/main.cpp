// The program's entry on Linux: the platform's services go to the screen layer, then the
// demonstration runs.
#include "demo/demonstration.h"
#include "platform/linux_platform.h"
#include "screen/screen_layer.h"

int main(int argc, char** argv) {
  InstallPlatformServices(LinuxPlatformServices());
  RunDemonstration(argc, argv);
}
