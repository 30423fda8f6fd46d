#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace kestrivo::cli::testing {

// Small readers of the two patch formats, written from their documents, to check what the
// program writes. Each applies the patch to a copy of the source; none if the patch is malformed
// or, for BPS, if any of its three CRC-32s does not match.
std::optional<std::vector<std::uint8_t>> apply_ips(const std::vector<std::uint8_t>& patch,
                                                   std::vector<std::uint8_t> source);
std::optional<std::vector<std::uint8_t>> apply_bps(const std::vector<std::uint8_t>& patch,
                                                   const std::vector<std::uint8_t>& source);

}  // namespace kestrivo::cli::testing
