/*
 * Accepts a table whose first word is at least 8 without keeping it, and passes a request's
 * address, section, subsection and mask through unchanged.
 */
#include "kvo/small_components.h"

extern "C" {

std::int32_t apiselRegister(const std::uint32_t* table) { return table && table[0] >= 8 ? 1 : 0; }

std::int32_t apiselConvert(std::uint32_t address, std::int32_t section, std::int32_t subsection, std::uint32_t mask,
                           const void*, std::uint32_t* out_address, std::int32_t* out_section,
                           std::int32_t* out_subsection, std::uint32_t* out_mask, std::uint32_t* out_word) {
  // Each output is optional, so a null pointer just skips it.
  if (out_address) *out_address = address;
  if (out_section) *out_section = section;
  if (out_subsection) *out_subsection = subsection;
  if (out_mask) *out_mask = mask;
  if (out_word) *out_word = 0;
  return 0;
}

}  // extern "C"
