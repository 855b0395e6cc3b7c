// The window width from which screens take their wide layout, and the two ways they test it.
#pragma once

namespace wide_layout {

inline constexpr int kBreakpoint = 700;

// A window exactly at the breakpoint is already wide.
constexpr bool atLeast(double width) { return width >= kBreakpoint; }
// A window exactly at the breakpoint is still narrow.
constexpr bool widerThan(double width) { return width > kBreakpoint; }

} // namespace wide_layout
