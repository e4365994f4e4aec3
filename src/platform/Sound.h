#pragma once
// The system's own sounds of the message boxes: on Windows MessageBeep with the box's icon
// flag (0 the default sound, 0x30 the exclamation). Linux has none of its own.

// True when the system played the sound; false when the caller should sound the toolkit's beep.
bool PlaySystemSound(unsigned soundFlags);
