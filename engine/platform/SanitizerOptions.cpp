// AddressSanitizer settings shared by every program of a TW_SANITIZE build (the game, the tools,
// the test programs, the benchmarks). The runtime reads them before main; other builds compile
// nothing here.
#if defined(__SANITIZE_ADDRESS__)

// intercept_tls_get_addr=0: the runtime of this toolchain, when it sees a thread-local block
// that a library loaded at run time gets from malloc (Mesa's shader compiler does), takes the
// block for an older C library's layout whenever it happens to start 16 bytes past a 4 KiB
// boundary, and reads the allocator's own header in front of it as that block's address and
// size. The leak check then scans that bogus range and dies ("Tracer caught signal 11") after
// every test has passed. Where the block lands shifts with the number of rasteriser threads,
// the shader cache and any other allocation, so the crash came and went with the machine.
// Those blocks are ordinary heap blocks reached from the thread's own TLS, which the leak check
// still scans, so nothing goes unchecked without the interception.
extern "C" __attribute__((used, visibility("default"))) const char* __asan_default_options()
{
    return "detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0";
}

#endif
