// SPDX-License-Identifier: MIT
// How the process ends when nobody asked it to (the contract the programs see is in
// platform/program.h): the end signals, the rescue, the idle moment and the window's close
// request, which the core's wait and the back ends share.
#pragma once

namespace platform {

// Why the process ends unasked.
enum class EndCause { signal, terminal_lost, display_lost, window_destroyed };

// Installs the handlers of SIGHUP, SIGTERM, SIGQUIT and SIGINT (a signal the process was
// started ignoring stays ignored). A handler only records the signal and makes end_wake_fd
// readable; the rescue runs at the next wait, or at once when a wait is under way.
void install_end_signals();

// Readable once an end signal has arrived: a back end that sleeps in poll() watches it, so
// that a signal ends even a wait without a time limit at once. -1 before the handlers are
// installed.
int end_wake_fd();

// True once an end signal has arrived (and the rescue has not yet run).
bool end_pending();

// Ends the process now: the program's rescue handler, the host given back, the user told
// why on standard error, the exit status. signal_number counts for EndCause::signal. Does
// not return. A second call while the first is rescuing (a signal during the rescue) is
// ignored: the first finishes.
[[noreturn]] void end_unasked(EndCause cause, int signal_number = 0);

// Runs the rescue if an end signal has arrived. The core's wait calls it before and after
// every wait of a back end; a back end whose wait loops calls it too.
void end_if_pending();

// While the rescue runs, waits return at once: the handler must not wait, and whatever
// it calls by mistake must not hang the end.
bool rescuing();

// The window's close button: remembered for close_requested().
void request_close();

// Whether the program set a rescue handler: a back end that tells the user how to end the
// program from where it is held says what becomes of the work.
bool has_rescue_handler();

// The idle handler as set, for the core's wait.
int idle_ms();
void run_idle_handler();
bool has_idle_handler();

// Gives the host back once, however many ways the process ends through: the exit handler,
// the rescue. Safe to call again.
void shutdown_backend();

}  // namespace platform
