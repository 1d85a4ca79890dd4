// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/IniSections.h"

// SimpleIni byte for byte, from its header alone, as the profile calls use it.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

namespace platform {

std::optional<std::vector<IniSection>> ReadIniSections(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  // Every value kept, so that one given twice (in a section repeated, say) is
  // seen rather than silently put over the first.
  CSimpleIniA ini(/*a_bIsUtf8=*/false, /*a_bMultiKey=*/true, /*a_bMultiLine=*/false);
  if (ini.LoadData(text.data(), text.size()) < 0) return std::nullopt;
  CSimpleIniA::TNamesDepend sections;
  ini.GetAllSections(sections);
  sections.sort(CSimpleIniA::Entry::LoadOrder());
  std::vector<IniSection> result;
  for (const auto& section : sections) {
    IniSection read{section.pItem, {}};
    CSimpleIniA::TNamesDepend keys;
    ini.GetAllKeys(section.pItem, keys);
    const CSimpleIniA::TKeyVal* all = ini.GetSection(section.pItem);
    if (all != nullptr && all->size() != keys.size()) return std::nullopt;
    keys.sort(CSimpleIniA::Entry::LoadOrder());
    for (const auto& key : keys) {
      const char* value = ini.GetValue(section.pItem, key.pItem);
      read.keys.emplace_back(key.pItem, value != nullptr ? value : "");
    }
    result.push_back(std::move(read));
  }
  return result;
}

}  // namespace platform
