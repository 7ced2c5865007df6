#pragma once
// What the viewer's programs tell the leak checker of sanitizer builds. Included by the file
// with a program's main() only: it defines the checker's hook.

#ifdef __SANITIZE_ADDRESS__
// The xcb platform's D-Bus client keeps a buffer for the process lifetime, reached only from
// libdbus's own globals; the leak checker is told about that library, and nothing of ours.
extern "C" const char* __lsan_default_suppressions()
{
  return "leak:libdbus-1.so\n";
}

// The checker's walk of the threads' dynamic TLS, tracked through __tls_get_addr, faults now and
// then in these GUI processes (the tracer thread dies and the check with it); without that
// tracking the checker still scans the threads' stacks, registers and static TLS.
extern "C" const char* __asan_default_options()
{
  return "intercept_tls_get_addr=0";
}
#endif
