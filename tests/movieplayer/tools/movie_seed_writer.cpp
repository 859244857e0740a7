// Writes the scene movies as fuzz seeds of the movie readers
// (scripts/write_seeds.sh); commit tests/fuzz/corpus/movie.
#include <gtest/gtest.h>

#include <fstream>

#include "movieplayer/headless_support.h"
#include "movieplayer/moviefile_scenes.h"

TEST(MovieCorpus, WriteFuzzSeeds)
{
    for (const auto& s : moviefile_test::Scenes()) {
        std::ofstream out(std::string(WB_SOURCE_DIR) + "/tests/fuzz/corpus/movie/scene_" + s.name,
                          std::ios::binary);
        out.write(reinterpret_cast<const char*>(s.file.data()), std::streamsize(s.file.size()));
    }
}
