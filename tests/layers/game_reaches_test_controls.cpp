// Compiled with the game's own include path, this must fail: the tests'
// controls are not the game's to include.
#include <port_testing.h>

int ReachesTestControls()
{
    return 0;
}
