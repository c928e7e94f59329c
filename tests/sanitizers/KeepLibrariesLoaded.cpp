// Linked into the sanitizer build of the program only. The toolkit unloads
// its plugins and the libraries they brought before the leak check runs at
// exit; the check then sees their globals no more, and names their frames
// "<unknown module>", which no suppression can match. Keeping every library
// mapped to the end lets it read and name them.
extern "C" int dlclose(void*) {
  return 0;
}
