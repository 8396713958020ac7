#pragma once

// How the desktop program ends on SIGINT or SIGTERM (a session that logs out, a kill): as a
// cancelled run of the command line does, with status 130 and within two seconds, whatever
// is open. A run in progress stops as the program ending (its fix-ups roll back and the
// diary lock stays where it was); every open box, preview and parameter window closes
// unanswered, and no new one opens; the program then waits only for the run to wind down.

namespace kumba {

class SignalWatcher;
class TFrmPrincipalKUMBA;

// Takes SIGINT and SIGTERM over: the runs the watcher knows are stopped as the program
// ending, and encerraPorSinal() runs on the window's thread. Should that thread not come
// back to its event loop in time (a statement that waits on the database), the program
// ends without it, with the same status.
void encerraComSinais(SignalWatcher& watcher);

// On the window's thread, what a signal does: the boxes answer nothing from now on, the
// open dialogs close unanswered, and every event loop is left with status 130.
void encerraPorSinal();

// After the program's event loop: closes the main window (a run in progress winds down
// first) and gives the program's status, 130 once a signal came.
int terminaPrograma(TFrmPrincipalKUMBA& principal, int status);

}  // namespace kumba
