#ifndef SHIPOPT_EXPORT_H_
#define SHIPOPT_EXPORT_H_

// The library is built with every symbol hidden, so that its internals (the descent, the
// subproblem solvers, the JSON and TOML libraries it is written with) stay its own and can
// change without breaking a program linked against it. SHIPOPT_API marks what a caller may
// link to: the public functions and the classes whose members, type information or virtual
// table a caller's code refers to. A caller sees the same attribute, which does no harm there.
#if defined(__GNUC__) || defined(__clang__)
#define SHIPOPT_API __attribute__((visibility("default")))
#else
#define SHIPOPT_API
#endif

#endif  // SHIPOPT_EXPORT_H_
