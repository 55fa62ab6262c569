#pragma once
// The C++20 coroutine names in namespace std. The web compiler's standard library still
// keeps them in std::experimental; this brings them into std there, and is plain <coroutine>
// everywhere else.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
