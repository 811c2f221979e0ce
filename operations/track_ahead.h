// Track's walk with the sample searched for ahead on worker threads. The
// walk goes ahead; its lines, each file's line and verdict, the alert and
// its keys, and the walk's keyboard polls follow in the walk's order on the
// program's thread, as a walk searching each file in its turn gives them.
// Without workers, or with a sample searched only on the program's thread,
// each file is searched in its turn.
#pragma once

// Walks `path` (as walk_tree) with the held sample.
void track_walk(char* path);
