// SPDX-License-Identifier: MIT
// Whether the tests are built under the sanitizers. Some limits cannot be
// tested there: UBSan's check of a call's dynamic type makes a pipe to
// probe memory, so at the limit of open descriptors it cannot, and reports
// every such call; the address sanitizer's shadow memory takes what a
// small address-space limit leaves.
#pragma once

namespace tav::e2e {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool k_sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool k_sanitized = true;
#else
inline constexpr bool k_sanitized = false;
#endif
#else
inline constexpr bool k_sanitized = false;
#endif

}
