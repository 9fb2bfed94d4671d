// Entry point: everything happens in the shell's start-up. Arguments are ignored.
#include "shell/start.h"

int main() { return wira::shell::uruchom(); }
