#pragma once
// The addresses the game and its installer hand to the mail program and the browser. Their
// values are build settings (CMake cache variables MOSAVEL_CONTACT_EMAIL, ...,
// MOSAVEL_WALLPAPER_PAGE in the top CMakeLists.txt), so that a distribution can carry its own
// without a change to the code; the same values go into the distribution's internet shortcut
// files.

#if !defined(MOSAVEL_CONTACT_EMAIL) || !defined(MOSAVEL_CONTACT_EMAIL_2) || !defined(MOSAVEL_WEB_ADDRESS) || \
    !defined(MOSAVEL_WEB_ADDRESS_2) || !defined(MOSAVEL_WALLPAPER_PAGE)
#error "The program settings come from the build: link against the core target."
#endif

namespace ProgramSettings {
// "Send me an email" and "Send me an email (2)" of the installer.
inline constexpr const char* ContactEmail = MOSAVEL_CONTACT_EMAIL;
inline constexpr const char* ContactEmail2 = MOSAVEL_CONTACT_EMAIL_2;
// "Visit my site" and "Visit my site (2)" of the installer.
inline constexpr const char* WebAddress = MOSAVEL_WEB_ADDRESS;
inline constexpr const char* WebAddress2 = MOSAVEL_WEB_ADDRESS_2;
// The page of game wallpapers that the game's "Game wallpapers" command opens.
inline constexpr const char* WallpaperPage = MOSAVEL_WALLPAPER_PAGE;
}  // namespace ProgramSettings
