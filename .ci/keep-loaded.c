/* Preloaded into the sanitizer run (scripts/run-sanitized-tests): every library stays
   loaded for the whole run, so that the leak report can name the library of each frame.
   Without it a driver unloaded before the leak check (the GL driver that SDL loads) shows
   only as "<unknown module>", which no suppression can name. */
int dlclose(void* handle) {
    (void)handle;
    return 0;
}
