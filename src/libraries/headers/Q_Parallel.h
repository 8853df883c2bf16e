// Work that splits into independent pieces, spread over the CPUs the program
// may run on. Loading a level computes a lot that depends on nothing but its
// files (a terrain's tiles), while the other CPUs sit idle.
#pragma once

#include <cstddef>
#include <functional>

// The number of CPUs the program may run on (its affinity), at least 1.
size_t UsableCPUs();

// Calls Work(I) once for every I below Count, on the calling thread and up to
// UsableCPUs() - 1 threads of its own, and returns when every call is done.
// The calls run in no fixed order and at the same time: each may touch only
// what is its own and what no one changes meanwhile. They must not take the
// engine's fatal path, which belongs to the main thread; an exception a call
// throws (out of memory) stops the pieces not begun yet and is thrown again
// on the calling thread once every thread has stopped. When no thread can be
// started, the calling thread does all the work.
void ForEachInParallel(size_t Count, const std::function<void(size_t)>& Work);
