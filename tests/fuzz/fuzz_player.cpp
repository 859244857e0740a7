// fuzz-links: wb_movieplayer
// fuzz-corpus: movie
// Plays arbitrary bytes as a movie through the player: the file arrives in
// pieces, its scripts run for several frames, the URLs they ask for are
// served with the same bytes, and a click, a drag, Tab and typing reach
// whatever takes them.  The inputs are movie files, as for fuzz_movie,
// which drives the engine beneath without the player.
#include <cstddef>
#include <cstdint>

#include "movieplayer/player/headless_player.h"

namespace {

// Sprites that place sprites multiply up to the display list's limit on
// live instances; the limit's path is the same at 500 as at the engine's
// 32768 (see fuzz_movie).
constexpr int kInstanceLimit = 500;
// Scripts that loop run to the player's limit of 200 000 records, 17 ms a
// run under the sanitizers.  The limit's path is the same at 1000, and a
// quarter of the old fuzzing limit (4000) more than doubled the action
// target's runs per second for 0.1 % fewer features over its corpus.
constexpr int kInstructionLimit = 1000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The last byte picks the screen size (up to 128 x 96) and the quality
    // setting, the first the size of the pieces the file arrives in.
    const uint8_t pick = size > 0 ? data[size - 1] : 0;
    const int width = 1 + (pick & 0x7F), height = 1 + (pick * 3 / 4 & 0x5F);
    const size_t piece = size > 0 ? 1 + data[0] % 64 : 1;
    movie::HeadlessPlayer player(width, height);
    player.Display().SetInstanceLimit(kInstanceLimit);
    player.instructionLimit = kInstructionLimit;
    player.autoQuality = pick & 2;
    player.OpenMovie("fuzz.swf");
    player.ServeBytes(data, size, piece);
    for (int i = 0; i < 6; ++i) player.Tick(40 + 30 * uint32_t(i));
    for (int i = 0; i < 3 && !player.requests.empty(); ++i) player.ServeBytes(data, size, piece);
    // Input: a click and a drag across the screen, Tab through the focus
    // list, then typing and editing keys into whatever took the focus.
    for (int i = 0; i < 4; ++i) {
        const int x = int((pick >> (2 * i)) % unsigned(width)), y = int((pick >> (2 * i + 1)) % unsigned(height));
        player.MouseMove(x, y, false);
        player.MouseDown(x, y);
        player.MouseMove(width - 1 - x, height - 1 - y, true);
        player.MouseUp(width - 1 - x, height - 1 - y);
        player.HandleKey(movie::kKeyTab, i & 1);
        for (int code : {int('a'), int(movie::kKeyLeft), int(movie::kKeySelectAll), int(movie::kKeyPaste),
                         int(movie::kKeyEnter), int(movie::kKeyDown), int(movie::kKeyBackspace)})
            player.HandleKey(code, i >> 1);
        player.BlinkCaret();
    }
    player.Tick(1000);
    return 0;
}
