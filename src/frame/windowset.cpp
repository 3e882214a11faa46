// The window set of the program (filled in with the main window).
