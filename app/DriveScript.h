// Drives a running program from a script, for the end-to-end tests and the
// screenshots: when GYO_DRIVE names a folder holding "<program name>.drive"
// (the executable's file name), its steps run one after another on the event
// loop, as a user's menu picks, mouse clicks, drags and wheel turns and dialog
// answers. Without the variable (or without the program's file) nothing
// happens.
//
// One step per line; blank lines and lines starting with # are skipped.
// Points are image pixels of the main view ("x y"), which must be in sight,
// or percentages of its client area ("x% y%"). Paths are relative to the GYO_DRIVE folder.
//   menu <text>            the command with that menu text, as a menu pick
//   command <id>           the command with that number (one no menu carries)
//   dblclick <pt>          a left double-click on the main view
//   drag <pt> <pt>         a left-button drag on the main view
//   rclick <pt>            a right click on the main view
//   wheel <delta> <pt>     one wheel message (angle delta) over the main view
//   popup <text>           clicks the item of the open pop-up menu
//   accept                 clicks OK (or the default button) of the open dialog
//   answer <button>        clicks the button with that text on the open
//                          question (はい, いいえ, キャンセル)
//   file <path>            enters the path in the open file dialog and accepts
//   snapshot <name>        copies the work folder to <name>/ and writes the
//                          list box rows and the selected row to <name>.txt
//   screenshot <name>      the main window as <name>.png
//   await-minimised        waits until the main window is minimised
//   await-restored         waits until the main window is shown, not minimised
//   await-window <title> [<name>]
//                          waits until another window of the program with that
//                          title is shown; with a name, writes it as <name>.png
//   await-file <path>      waits until the file exists (another program's
//                          snapshot, say)
//   pause <ms>             waits
//   close                  closes the main window
// A step waits until the program is idle (frame enabled, no wait cursor, no
// dialog unless the step answers one). A step that cannot be done within
// GYO_DRIVE_TIMEOUT seconds (default 300), or a message box where none is
// expected, ends the program with exit code 3 after writing the reason to
// standard error and to "<program name>.failed". "<program name>.log" gets a
// line "<ms since the epoch> ready" when the script starts and one such line
// with the step's text for every step done (mouse steps add " @ x,y" with the
// client points they used).
#pragma once

class CDextrelApp;

// Starts the program's script when one is given; call after a successful
// start-up, before the event loop.
void startDriveScript(CDextrelApp& app);
