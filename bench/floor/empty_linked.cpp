// Does nothing, linked with every shared library a headless start of the game maps: the floor
// under the game's start that the game's own code cannot go below.
int main() { return 0; }
