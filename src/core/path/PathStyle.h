#pragma once
// The two ways of writing a path that the path rules know. The game runs with the native
// one; the Windows one (backslash, drive colon) keeps the rules honest against the forms the
// game's files were first written in.

struct TPathStyle {
    char Delimiter;
    // Whether a colon closes a drive specifier ("C:", "D:a.bmp").
    bool Drives;
};

inline constexpr TPathStyle WindowsPathStyle{'\\', true};
inline constexpr TPathStyle PosixPathStyle{'/', false};
#ifdef _WIN32
inline constexpr TPathStyle NativePathStyle = WindowsPathStyle;
#else
inline constexpr TPathStyle NativePathStyle = PosixPathStyle;
#endif
