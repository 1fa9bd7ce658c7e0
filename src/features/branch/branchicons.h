#pragma once

// Material Icons ligatures of the branch views, named by what they mean here.
namespace BranchIcons {

inline constexpr char chip[] = "storefront";
inline constexpr char chipArrow[] = "keyboard_arrow_down";
inline constexpr char allBranches[] = "account_tree";
inline constexpr char mainBranch[] = "home_work";
inline constexpr char branch[] = "store";
inline constexpr char marked[] = "check_circle";
inline constexpr char refresh[] = "refresh";
inline constexpr char add[] = "add";

} // namespace BranchIcons
