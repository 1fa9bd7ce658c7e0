#pragma once

// Material Icons ligatures of the supplier pages, named by what they mean here.
namespace SupplierIcons {

inline constexpr char handshake[] = "handshake";
inline constexpr char refresh[] = "refresh";
inline constexpr char personAdd[] = "person_add";
inline constexpr char storefront[] = "storefront";
inline constexpr char payments[] = "payments";
inline constexpr char loyalty[] = "loyalty";
inline constexpr char receipt[] = "receipt_long";
inline constexpr char add[] = "add";
inline constexpr char search[] = "search";
inline constexpr char wallet[] = "account_balance_wallet";
inline constexpr char chart[] = "bar_chart";
inline constexpr char insights[] = "insights";
inline constexpr char menu[] = "more_vert";
inline constexpr char close[] = "close";

} // namespace SupplierIcons
