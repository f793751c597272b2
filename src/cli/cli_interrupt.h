#ifndef CLI_INTERRUPT_H
#define CLI_INTERRUPT_H

// SIGINT, SIGTERM and SIGHUP while converters are being updated: the first asks every update
// to stop where a converter can be left (the protocol's abort at the next block, else the end
// of the current step) and to report; a second one ends the program at once.
namespace cli_interrupt {

// Puts the handlers in place; the default dispositions come back with Uninstall.
void Install();
void Uninstall();
// 0, or the first signal caught.
int Signal();
// The exit status for the signal caught: 128 + its number (130, 143, 129).
int ExitStatus();
// "SIGINT", "SIGTERM", "SIGHUP"
const char* SignalName();

}  // namespace cli_interrupt

#endif
