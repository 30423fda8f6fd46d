#pragma once

#include <filesystem>

namespace kestrivo::screenshot {

// Writes the screenshot's ROM: a German Ruby of our own with sixteen made-up species, whose
// names and pictures its own code names as the game's does; its starters are the first three and
// its first battle the fourth.
void write_screenshot_rom(const std::filesystem::path& file);

}  // namespace kestrivo::screenshot
