// Filled in by the editing commands.
