/* A library with thread-local data of its own, for tests that load it at run time: each thread
 * that first calls tw_tls_hold gets its block of that data from the C library's malloc. */
#include <stdlib.h>

/* The only thread-local object, so it starts the block. */
static __thread void* t_held;

/* Keeps a fresh 1000-byte allocation reachable only from this thread's block of the library's
 * thread-local data; returns the address of that block. */
__attribute__((visibility("default"))) void* tw_tls_hold(void)
{
    t_held = malloc(1000);
    return &t_held;
}
