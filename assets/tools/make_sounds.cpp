// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Regenerate the files with: make-sounds assets/sounds
//
// Makes every sound the game plays: the two effects (gulp.wav, explosion.wav)
// and the sixteen level tunes (slow1.mid ... vfast4.mid). Nothing here is
// sampled: the effects are synthesised and the tunes are composed by the code
// beside this file from fixed seeds, so every run writes the same bytes.
//
// EffectSynth.cpp makes the effects and WavWriter.cpp stores them; Tunes.cpp
// holds the sixteen tunes' descriptions, Composer.cpp (with Melody.cpp,
// Arranger.cpp, Form.cpp and Harmony.cpp) turns each into notes and
// MidiWriter.cpp into a file.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "Composer.h"
#include "EffectSynth.h"
#include "Fail.h"
#include "Tunes.h"
#include "WavWriter.h"

using namespace sounds;

namespace {

bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make-sounds OUTDIR\n";
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) Fail("cannot create " + dir.string());

  const struct {
    const char* name;
    std::vector<double> samples;
  } effects[] = {{"gulp.wav", MakeGulp(kWaveRate)}, {"explosion.wav", MakeExplosion(kWaveRate)}};
  for (const auto& e : effects) {
    if (!WriteFile(dir / e.name, EncodeWav(e.samples, kWaveRate)))
      Fail("cannot write " + std::string(e.name));
    std::cout << e.name << ": " << static_cast<double>(e.samples.size()) / kWaveRate << " s\n";
  }
  for (const TuneDesc& tune : Tunes()) {
    const Composed c = Compose(tune);
    if (c.seconds < 60.0 || c.seconds > 120.0)
      Fail(std::string(tune.file) + " lasts " + std::to_string(c.seconds) + " s");
    if (!WriteFile(dir / tune.file, c.bytes)) Fail(std::string("cannot write ") + tune.file);
    std::cout << tune.file << ": \"" << tune.title << "\", " << tune.bpm << " bpm, " << c.bars
              << " bars, " << c.seconds << " s\n";
  }
  return 0;
}
