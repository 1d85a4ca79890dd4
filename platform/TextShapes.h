// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Which pixels a text covers in a font, as Qt draws the whole text; the few
// texts drawn last are kept, as the same score is written every frame, and a
// score that counts on is laid out a few steps ahead.

#include <string>
#include <utility>
#include <vector>

namespace platform {

struct DrawingFont {
  std::string face = "Arial";
  double points = 8.0;
  bool bold = false;
};

bool SameFont(const DrawingFont& a, const DrawingFont& b);

// The pixels a text covers, as offsets from its top-left corner, row by row
// from the top and left to right within a row.
struct TextShape {
  std::string text;
  DrawingFont font;
  std::vector<std::pair<int, int>> offsets;
};

// Whether there is anything to draw text with: fonts need the application
// object.
bool CanDrawText();

// Qt lays out and draws the whole text, on one canvas kept for the purpose.
TextShape LayOut(const std::string& text, const DrawingFont& font);

// The shape of a text, from the few texts written last or laid out ahead
// when it is one of them.
const TextShape& ShapeOf(const std::string& text, const DrawingFont& font);

// The texts a number at the end of a text would show next, counting on by
// the step it just took from the text before: "Score: 40", "Score: 50" after
// "Score: 20" and "Score: 30". None unless both end in a number after the
// same beginning, and the number grew.
std::vector<std::string> TextsAhead(const std::string& text, const std::string& before, int count);

}  // namespace platform
