#pragma once
// SDL_mixer playing into a file instead of a sound card, as fast as it can.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace assettest {

class MixerTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // Only decoding is checked here; what is heard is measured through the game's players.
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
        ::setenv("SDL_DISKAUDIODELAY", "0", 1);
        ready_ = SDL_Init(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024) == 0;
    }
    static void TearDownTestSuite() {
        if (ready_) Mix_CloseAudio();
        SDL_Quit();
    }
    void SetUp() override { ASSERT_TRUE(ready_) << SDL_GetError(); }

    static constexpr int kRate = 22050;
    static inline bool ready_ = false;
};

}  // namespace assettest
