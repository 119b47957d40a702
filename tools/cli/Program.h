#pragma once
// The quendle program: reads the command line and runs one subcommand.

// The program's exit status (see Subcommand.h).
int QuendleMain(int argc, char** argv);
