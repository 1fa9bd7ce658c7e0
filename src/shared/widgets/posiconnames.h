#pragma once

// Material Icons ligatures of the shared components, named by what they mean here.
namespace PosIconNames {

inline constexpr char toastSuccess[] = "check_circle";
inline constexpr char toastWarning[] = "warning_amber";
inline constexpr char toastError[] = "error";
inline constexpr char toastInfo[] = "info";
inline constexpr char taskDone[] = "task_alt";
inline constexpr char emptyStateAction[] = "bolt";
inline constexpr char decrease[] = "remove";
inline constexpr char increase[] = "add";
inline constexpr char confirm[] = "check_circle";
inline constexpr char emptyList[] = "inbox";
inline constexpr char noResults[] = "search_off";

} // namespace PosIconNames
