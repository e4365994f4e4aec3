/*
 * Plays a system sound through MessageBeep, which queues it and returns without waiting.
 */
#include "platform/Sound.h"

#include <windows.h>

bool PlaySystemSound(unsigned soundFlags)
{
    return MessageBeep(soundFlags) != FALSE;
}
