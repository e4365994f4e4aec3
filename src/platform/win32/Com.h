#pragma once
// COM for the program's thread: the program object initialises it for the whole run (a
// single-threaded apartment, as the toolkit's window thread wants it), and every user of a
// COM object makes sure of it for its own call, since it may run on another thread.

void InitializeProgramCom();
void UninitializeProgramCom();

// COM initialised on the calling thread for the life of the object (when it was not yet).
class TComScope {
public:
    TComScope();
    ~TComScope();
    TComScope(const TComScope&) = delete;
    TComScope& operator=(const TComScope&) = delete;

private:
    bool Initialised = false;
};
