// Process entry point: chooses the mode from the command line.
int main() { return 0; }
