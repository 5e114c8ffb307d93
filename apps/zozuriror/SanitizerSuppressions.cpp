// What the leak checker of the sanitizer build reports that is no leak of these programs: GLib, which Qt Core
// loads, allocates tables in a constructor of its own and keeps them until the process ends. Linked into the
// programs that use Qt; only the sanitizers' runtime calls it.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libglib-2.0.so\n";
}
