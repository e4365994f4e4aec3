/*
 * Plays nothing on this platform: every request is answered with false.
 */
#include "platform/Sound.h"

bool PlaySystemSound(unsigned)
{
    return false;
}
